// SPDX-License-Identifier: MIT
#pragma once

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace dirvek::test {

// Locales compiled for one test, in a temporary folder that LOCPATH points
// the C library at while this lives, so that what the machine has installed
// does not matter: each name ("fr_FR") becomes "NAME.UTF-8".
class CompiledLocales {
public:
    explicit CompiledLocales(std::initializer_list<const char*> names)
    {
        if (!std::filesystem::exists("/usr/share/i18n/locales/C")) {
            m_error = "no locale sources in /usr/share/i18n/locales (Debian package locales)";
            return;
        }
        char pattern[] = "/tmp/dirvek-locales-XXXXXX";
        if (::mkdtemp(pattern) == nullptr) {
            m_error = "cannot make a temporary folder";
            return;
        }
        m_folder = pattern;
        for (const char* name : names) {
            const std::string command = "localedef -c -i " + std::string(name) + " -f UTF-8 " + m_folder + "/"
                + name + ".UTF-8 >/dev/null 2>&1";
            const int status = std::system(command.c_str());
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                m_error = "failed: " + command;
                return;
            }
        }
        if (const char* old = std::getenv("LOCPATH"))
            m_oldLocPath = old;
        ::setenv("LOCPATH", m_folder.c_str(), 1);
        m_set = true;
    }
    ~CompiledLocales()
    {
        if (m_set) {
            if (m_oldLocPath)
                ::setenv("LOCPATH", m_oldLocPath->c_str(), 1);
            else
                ::unsetenv("LOCPATH");
        }
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }
    CompiledLocales(const CompiledLocales&) = delete;
    CompiledLocales& operator=(const CompiledLocales&) = delete;

    // Empty when every locale was made; else why not.
    const std::string& error() const { return m_error; }
    bool missingSources() const { return m_error.starts_with("no locale sources"); }

private:
    std::string m_folder;
    std::string m_error;
    std::optional<std::string> m_oldLocPath;
    bool m_set = false;
};

} // namespace dirvek::test
