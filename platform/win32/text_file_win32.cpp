// SPDX-License-Identifier: MIT
#include "platform/text_file.h"

#include "core/text/text_encoding.h"
#include "platform/system_error.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <windows.h>

namespace dirvek::platform {

namespace {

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

    constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

    // The file a link leads to is the one the user means to replace; moving
    // the new file over the link itself would turn it into a plain file.
    std::wstring targetOf(const std::wstring& path)
    {
        const FileHandle file(::CreateFileW(
            path.c_str(), 0, shareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (file.get() == INVALID_HANDLE_VALUE)
            return path; // a new file, or a dangling link, which is then replaced itself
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

    std::wstring folderOf(const std::wstring& path)
    {
        const std::size_t separator = path.find_last_of(L'\\');
        return separator == std::wstring::npos ? std::wstring(L".") : path.substr(0, separator);
    }

    // A name no other writer picks (process id and a counter), created only
    // if it does not exist yet.
    HANDLE createTemporary(const std::wstring& target, std::wstring& temporary)
    {
        static std::atomic<unsigned> counter { 0 };
        const std::size_t separator = target.find_last_of(L'\\');
        std::wstring name = target.substr(separator + 1);
        // The temporary name adds about 30 characters to a name of at most 255.
        if (name.size() + 32 > 255)
            name = L"dirvek";
        for (int attempt = 0; attempt < 100; ++attempt) {
            temporary = folderOf(target) + L"\\." + name + L"." + std::to_wstring(::GetCurrentProcessId())
                + L"." + std::to_wstring(counter.fetch_add(1)) + L".tmp";
            const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
                return file;
        }
        return INVALID_HANDLE_VALUE;
    }

    bool writeAll(HANDLE file, std::string_view content)
    {
        while (!content.empty()) {
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1u << 30));
            DWORD written = 0;
            if (!::WriteFile(file, content.data(), chunk, &written, nullptr))
                return false;
            content.remove_prefix(written);
        }
        return true;
    }

    // The old file goes only in the one step that puts the new one in its
    // place. ReplaceFileW keeps the old file's attributes and access rights,
    // as the POSIX back end keeps the permission bits; a new file is moved
    // into place and gets those of its folder.
    bool moveIntoPlace(const std::wstring& temporary, const std::wstring& target)
    {
        if (::GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                    nullptr, nullptr))
                return true;
            // Gone since it was looked at: it is then a new file after all.
            if (::GetLastError() != ERROR_FILE_NOT_FOUND)
                return false;
        }
        return ::MoveFileExW(
                   temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
            != 0;
    }

    // A device (NUL, CON) or a named pipe is the reader the user chose: the
    // content goes into it. Asked of the name as given, since the long-path
    // spelling does not name devices. Nothing when path is none of these.
    std::optional<Result<Done>> writeIntoDevice(const std::string& path, std::string_view bytes)
    {
        const FileHandle device(::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, shareAll, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (device.get() == INVALID_HANDLE_VALUE)
            return std::nullopt;
        const DWORD type = ::GetFileType(device.get());
        if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE)
            return std::nullopt;
        if (!writeAll(device.get(), bytes))
            return lastWindowsError("writing", path);
        return Done {};
    }

    Result<Done> replace(const std::string& path, std::string_view bytes)
    {
        if (std::optional<Result<Done>> written = writeIntoDevice(path, bytes))
            return std::move(*written);
        const std::wstring given = systemPath(path);
        if (given.empty())
            return lastWindowsError("creating a file beside", path);
        const std::wstring target = targetOf(given);
        std::wstring temporary;
        FileHandle file(createTemporary(target, temporary));
        if (file.get() == INVALID_HANDLE_VALUE)
            return lastWindowsError("creating a file beside", path);

        const auto fail = [&](std::string_view operation) {
            const DWORD error = ::GetLastError();
            if (file.get() != INVALID_HANDLE_VALUE)
                file.close();
            ::DeleteFileW(temporary.c_str());
            return windowsError(error, operation, path);
        };
        if (!writeAll(file.get(), bytes))
            return fail("writing");
        if (!::FlushFileBuffers(file.get()))
            return fail("flushing to disk");
        if (!file.close())
            return fail("writing");
        if (!moveIntoPlace(temporary, target))
            return fail("replacing");
        return Done {};
    }

    // The program's text is UTF-8. A file that is UTF-8 already (written by
    // the Linux build, or by a Windows program that writes UTF-8) stays as it
    // is; any other is in the system's code page, as Windows programs write it.
    std::string textOf(const std::string& bytes)
    {
        if (detectTextEncoding(bytes) == TextEncoding::Utf8)
            return bytes;
        return toUtf8(fromAnsi(bytes));
    }

    // The whole file, or (with largest) only a disk file of at most largest bytes.
    Result<std::string> readFile(const std::string& path, std::optional<std::uint64_t> largest)
    {
        try {
            const std::wstring name = systemPath(path);
            if (name.empty())
                return lastWindowsError("reading", path);
            // Backup semantics let a folder open too, so that it is told apart
            // (EISDIR) from a file that may not be read.
            const FileHandle file(
                ::CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
            if (file.get() == INVALID_HANDLE_VALUE)
                return lastWindowsError("reading", path);
            BY_HANDLE_FILE_INFORMATION info {};
            if (::GetFileType(file.get()) == FILE_TYPE_DISK
                && !::GetFileInformationByHandle(file.get(), &info))
                return lastWindowsError("reading", path);
            if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                return systemError(EISDIR, "reading", path);
            // A pipe or a device (a console, NUL) could wait or never end.
            if (largest && ::GetFileType(file.get()) != FILE_TYPE_DISK)
                return systemError(ENODEV, "reading", path);
            const std::uint64_t size
                = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
            if (largest && size > *largest)
                return systemError(EFBIG, "reading", path);

            std::string bytes;
            bytes.reserve(static_cast<std::size_t>(size));
            // Read to the end rather than to the size first seen: a file that
            // grows meanwhile comes back whole, up to the limit.
            char buffer[64 * 1024];
            for (;;) {
                DWORD got = 0;
                if (!::ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr))
                    return lastWindowsError("reading", path);
                if (got == 0)
                    break;
                bytes.append(buffer, got);
                if (largest && bytes.size() > *largest)
                    return systemError(EFBIG, "reading", path);
            }
            return textOf(bytes);
        } catch (...) {
            return exceptionError(std::current_exception(), "reading", path);
        }
    }

} // namespace

Result<std::string> readWholeFile(const std::string& path)
{
    return readFile(path, std::nullopt);
}

Result<std::string> readTextFile(const std::string& path, std::uint64_t largest)
{
    return readFile(path, largest);
}

Result<Done> replaceFileAtomically(const std::string& path, std::string_view content)
{
    try {
        // The program's text is UTF-8; the file's is the system's code page,
        // as every other program of the system reads and writes it.
        return replace(path, toAnsi(toWide(content)));
    } catch (...) {
        return exceptionError(std::current_exception(), "writing", path);
    }
}

Result<Done> checkReplaceable(const std::string& path)
{
    return withErrorsCaught("writing", path, [&]() -> Result<Done> {
        {
            // A device or a pipe is written into; it is there when it opens.
            const FileHandle device(::CreateFileW(toWide(path).c_str(), GENERIC_WRITE, shareAll, nullptr,
                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            if (device.get() != INVALID_HANDLE_VALUE) {
                const DWORD type = ::GetFileType(device.get());
                if (type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE)
                    return Done {};
            }
        }
        const std::wstring given = systemPath(path);
        if (given.empty())
            return lastWindowsError("creating a file beside", path);
        const std::wstring target = targetOf(given);
        const DWORD attributes = ::GetFileAttributesW(target.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return systemError(EISDIR, "writing", path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
            return systemError(EACCES, "writing", path);
        std::wstring temporary;
        const HANDLE file = createTemporary(target, temporary);
        if (file == INVALID_HANDLE_VALUE)
            return lastWindowsError("creating a file beside", path);
        ::CloseHandle(file);
        ::DeleteFileW(temporary.c_str());
        return Done {};
    });
}

Result<Done> replaceFileForReaders(const std::string& path, std::string_view bytes)
{
    // A new file gets the permissions of its folder, which lets its readers read it.
    return replaceFileWithBytes(path, bytes);
}

Result<Done> replaceFileWithBytes(const std::string& path, std::string_view bytes)
{
    try {
        return replace(path, bytes);
    } catch (...) {
        return exceptionError(std::current_exception(), "writing", path);
    }
}

} // namespace dirvek::platform
