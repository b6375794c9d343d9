// SPDX-License-Identifier: MIT
#include "tools/report/report_output.h"

#include "platform/system_error.h"
#include "platform/text_file.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"
#include "tools/report/console_win32.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <io.h>
#include <optional>
#include <windows.h>

namespace dirvek::report {

namespace {

    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    class FileHandle {
    public:
        explicit FileHandle(HANDLE handle)
            : m_handle(handle)
        {
        }
        ~FileHandle()
        {
            if (m_handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(m_handle);
        }
        FileHandle(const FileHandle&) = delete;
        FileHandle& operator=(const FileHandle&) = delete;

        HANDLE get() const { return m_handle; }
        bool close()
        {
            const bool closed = ::CloseHandle(m_handle) != 0;
            m_handle = INVALID_HANDLE_VALUE;
            return closed;
        }

    private:
        HANDLE m_handle;
    };

    bool writeAll(HANDLE file, std::string_view bytes)
    {
        while (!bytes.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr))
                return false;
            bytes.remove_prefix(written);
        }
        return true;
    }

    // The file a link leads to, which is what the user means to replace.
    std::wstring targetOf(const std::wstring& path)
    {
        const FileHandle file(::CreateFileW(
            path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE)
            return path;
        std::wstring target(MAX_PATH, L'\0');
        for (;;) {
            const DWORD length = ::GetFinalPathNameByHandleW(
                file.get(), target.data(), static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
            if (length == 0)
                return path;
            if (length < target.size()) {
                target.resize(length);
                return target;
            }
            target.resize(length);
        }
    }

    // platform::replaceFileAtomically() puts text in the ANSI code page, as
    // the desktop's files are; CSV and JSON are UTF-8 by their definition.
    // Their bytes are put in place the same way, unconverted: a device or a
    // pipe written into, any other file through a temporary file
    // ".NAME.PID.N.tmp" beside it that ReplaceFileW (which keeps the old
    // file's attributes and access rights) or, for a new file, MoveFileExW
    // puts in its place once whole.
    Result<Done> replaceWithBytes(const std::string& path, std::string_view bytes)
    {
        {
            // Asked of the name as given: the long-path spelling names no device.
            const FileHandle device(::CreateFileW(platform::toWide(path).c_str(), GENERIC_WRITE, kShareAll,
                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (device.get() != INVALID_HANDLE_VALUE) {
                const DWORD type = ::GetFileType(device.get());
                if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) {
                    if (!writeAll(device.get(), bytes))
                        return platform::lastWindowsError("writing", path);
                    return Done {};
                }
            }
        }
        const std::wstring given = platform::systemPath(path);
        if (given.empty())
            return platform::lastWindowsError("creating a file beside", path);
        const std::wstring target = targetOf(given);
        const std::size_t separator = target.find_last_of(L'\\');
        std::wstring name = target.substr(separator + 1);
        // The temporary name adds about 30 characters to a name of at most 255.
        if (name.size() + 32 > 255)
            name = L"dirvek";
        static std::atomic<unsigned> counter { 0 };
        std::wstring temporary;
        HANDLE created = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < 100 && created == INVALID_HANDLE_VALUE; ++attempt) {
            temporary = target.substr(0, separator) + L"\\." + name + L"."
                + std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(counter.fetch_add(1))
                + L".tmp";
            created = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                FILE_ATTRIBUTE_NORMAL, nullptr);
            if (created == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
                break;
        }
        FileHandle file(created);
        if (file.get() == INVALID_HANDLE_VALUE)
            return platform::lastWindowsError("creating a file beside", path);

        const auto fail = [&](std::string_view operation) {
            const DWORD error = ::GetLastError();
            if (file.get() != INVALID_HANDLE_VALUE)
                file.close();
            ::DeleteFileW(temporary.c_str());
            return platform::windowsError(error, operation, path);
        };
        if (!writeAll(file.get(), bytes))
            return fail("writing");
        if (!::FlushFileBuffers(file.get()))
            return fail("flushing to disk");
        if (!file.close())
            return fail("writing");
        if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                    nullptr, nullptr))
                return Done {};
            // Gone since it was looked at: a new file after all.
            if (::GetLastError() != ERROR_FILE_NOT_FOUND)
                return fail("replacing");
        }
        if (!::MoveFileExW(
                temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return fail("replacing");
        return Done {};
    }

    Result<Done> writeStandardOutput(std::string_view text, ReportFormat format)
    {
        if (writeConsoleText(::GetStdHandle(STD_OUTPUT_HANDLE), text))
            return Done {};
        // The text has its own line ends: the C runtime's text mode would
        // make each CR LF a CR CR LF.
        ::_setmode(::_fileno(stdout), _O_BINARY);
        const std::string bytes
            = format == ReportFormat::Summary ? platform::toAnsi(platform::toWide(text)) : std::string(text);
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0) {
            const int error = errno;
            return Error { error, std::string("cannot write to standard output: ") + std::strerror(error) };
        }
        return Done {};
    }

} // namespace

Result<Done> writeReport(const std::string& path, std::string_view text, ReportFormat format)
{
    try {
        if (path.empty())
            return writeStandardOutput(text, format);
        // A summary file as the desktop's Save writes one: in the ANSI code page.
        if (format == ReportFormat::Summary)
            return platform::replaceFileAtomically(path, text);
        return replaceWithBytes(path, text);
    } catch (...) {
        return platform::exceptionError(
            std::current_exception(), "writing", path.empty() ? "standard output" : path);
    }
}

} // namespace dirvek::report
