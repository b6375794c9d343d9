// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace dirvek::test {

// A fresh folder under the system's temporary folder, removed with all its
// contents (however deep, through the \\?\ prefix) when the object goes.
// Paths are UTF-8 with '\' separators.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// Fixture builders through the wide calls with the \\?\ prefix, so any length
// works; each fails the current test on an error.
void makeFolder(const std::string& path);
// A file of size bytes, each byte written.
void writeFile(const std::string& path, std::uint64_t size);
// The bytes of a file as they are on disk.
std::string fileBytes(const std::string& path);

// An environment variable set by scripts/test-windows.sh, as UTF-8; the
// current test fails when it is not set.
std::string fixtureSetting(const char* name);

} // namespace dirvek::test
