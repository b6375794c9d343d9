// SPDX-License-Identifier: MIT
#include "platform/program_start.h"

#include "platform/system_error.h"
#include "platform/win32/long_path.h"
#include "platform/win32/registry_win32.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <vector>
#include <windows.h>

namespace dirvek::platform {
namespace {

    bool isSeparator(char c)
    {
        return c == '\\' || c == '/';
    }

    // "C:\..." or "\\server\share\...": a folder that does not depend on the
    // current directory or the current drive.
    bool isAbsolute(std::string_view folder)
    {
        // "C:" alone or "C:dir" depends on that drive's current directory, so a drive letter
        // counts only with a separator right after the colon.
        if (folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) && folder[1] == ':'
            && isSeparator(folder[2]))
            return true;
        return folder.size() >= 2 && isSeparator(folder[0]) && isSeparator(folder[1]);
    }

    bool isFile(const std::string& path)
    {
        // An empty name means the path could not be made absolute, which counts as no file.
        const std::wstring name = systemPath(path);
        if (name.empty())
            return false;
        const DWORD attributes = ::GetFileAttributesW(name.c_str());
        // A folder that carries the program's name is not taken for it.
        return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    }

    // Forwards each question to the free functions below; the registry reader is the only state it
    // holds.
    class WindowsProgramHost : public ProgramHost {
    public:
        Registry* registry() override { return &m_registry; }
        bool fileExists(const std::string& path) override { return platform::fileExists(path); }
        std::optional<std::string> findProgram(std::string_view name) override
        {
            return platform::findProgram(name);
        }
        Result<Done> startProgram(const std::string& path) override { return platform::startProgram(path); }

    private:
        WindowsRegistry m_registry;
    };

} // namespace

std::optional<std::string> findProgramOnPath(std::string_view name, std::string_view searchPath)
{
    try {
        // A name with a separator or a drive colon is a path, not a name to look up; an empty name
        // finds nothing either.
        if (name.empty() || name.find_first_of("\\/:") != std::string_view::npos)
            return std::nullopt;
        // A name without an extension is a program by its ".exe" name, as
        // the command prompt finds it.
        std::vector<std::string> names { std::string(name) };
        // "notepad" is tried as "notepad" and then as "notepad.exe"; "a.b" only as it is.
        if (name.find('.') == std::string_view::npos)
            names.push_back(std::string(name) + ".exe");
        // Entries are split at ';'; empty entries (from ";;" or a trailing ';') and relative or
        // quoted ones fail isAbsolute and are passed over.
        while (!searchPath.empty()) {
            const std::size_t semicolon = searchPath.find(';');
            const std::string_view folder = searchPath.substr(0, semicolon);
            searchPath
                = semicolon == std::string_view::npos ? std::string_view() : searchPath.substr(semicolon + 1);
            if (!isAbsolute(folder))
                continue;
            for (const std::string& file : names) {
                std::string candidate(folder);
                // isAbsolute ensures at least two characters, so back() exists: "C:\bin" gets a
                // '\' before the name, "C:\bin\" does not.
                if (!isSeparator(candidate.back()))
                    candidate += '\\';
                candidate += file;
                // The first file found wins, in the order of the entries and, within one entry,
                // the name as given before its ".exe" form.
                if (isFile(candidate))
                    return candidate;
            }
        }
    } catch (...) {
    }
    // Reached when no entry held the program, or when any exception (such as std::bad_alloc) was
    // caught.
    return std::nullopt;
}

std::optional<std::string> findProgram(std::string_view name)
{
    try {
        // The first answer counts the terminating NUL; 0 means PATH is not set, or the call
        // failed.
        const DWORD size = ::GetEnvironmentVariableW(L"PATH", nullptr, 0);
        if (size == 0)
            return std::nullopt;
        std::wstring path(size, L'\0');
        // The second call's answer leaves out the NUL, so the resize trims it off.
        path.resize(::GetEnvironmentVariableW(L"PATH", path.data(), size));
        return findProgramOnPath(name, toUtf8(path));
    } catch (...) {
        return std::nullopt;
    }
}

bool fileExists(const std::string& path)
{
    try {
        const std::wstring name = systemPath(path);
        // A folder counts as existing too; only an unreadable attribute set means no.
        return !name.empty() && ::GetFileAttributesW(name.c_str()) != INVALID_FILE_ATTRIBUTES;
    } catch (...) {
        return false;
    }
}

Result<Done> startProgram(const std::string& path)
{
    try {
        // An empty path fails with ENOENT before any Windows call is made.
        if (path.empty())
            return systemError(ENOENT, "starting", path);
        // No file name can hold a quotation mark, so quoting the path makes
        // it one argument whatever blanks it has, and nothing in it can add
        // another; no shell reads it.
        if (path.find('"') != std::string::npos)
            return windowsError(ERROR_INVALID_NAME, "starting", path);
        const std::wstring program = toWide(path);
        // CreateProcessW may write into its command line, so it gets a modifiable string through
        // data().
        std::wstring commandLine = L"\"" + program + L"\"";
        STARTUPINFOW startup {};
        // CreateProcessW requires cb to hold the structure's size.
        startup.cb = sizeof startup;
        PROCESS_INFORMATION process {};
        // No handles are inherited, and the program gets no share of this
        // process's console: it is left to itself.
        if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &process))
            return lastWindowsError("starting", path);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
        // The handles closed above do not end the program; Done says only that it was created, not
        // how it runs or ends.
        return Done {};
    } catch (...) {
        // An exception, such as std::bad_alloc from the conversion, becomes an Error instead of
        // leaving the function.
        return exceptionError(std::current_exception(), "starting", path);
    }
}

ProgramHost& systemProgramHost()
{
    // Built on the first call (thread-safely, as a function-local static) and kept until the
    // program ends, so every caller shares one registry reader.
    static WindowsProgramHost host;
    return host;
}

} // namespace dirvek::platform
