// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace dirvek::test {

// A fresh folder under the system's temporary folder (or under base),
// removed with all its contents (however deep) when the object goes. Paths
// are UTF-8 with the system's separator ('/', or '\' on Windows).
class TempFolder {
public:
    TempFolder();
    explicit TempFolder(const std::string& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // The path of name below this folder; name may be several names joined
    // by '/' ("locked/inner"), spelled with the system's separator.
    std::string operator/(const std::string& name) const;

private:
    std::string m_path;
};

// Fixture builders, for paths of any length; each fails the current test on
// an error.
void makeFolder(const std::string& path);
// A file of size bytes, each byte written.
void writeFile(const std::string& path, std::uint64_t size);

} // namespace dirvek::test
