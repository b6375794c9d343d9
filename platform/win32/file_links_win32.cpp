// SPDX-License-Identifier: MIT
#include "platform/win32/file_links_win32.h"

#include <cwchar>
#include <windows.h>

namespace dirvek::platform {
namespace {

    class ScopedFileHandle {
    public:
        explicit ScopedFileHandle(HANDLE handle)
            : m_handle(handle)
        {
        }
        ~ScopedFileHandle()
        {
            if (m_handle != INVALID_HANDLE_VALUE)
                ::CloseHandle(m_handle);
        }
        ScopedFileHandle(const ScopedFileHandle&) = delete;
        ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;

        HANDLE get() const { return m_handle; }

    private:
        HANDLE m_handle;
    };

    // No read or write access is asked for: attributes can be read from a file
    // another program holds open without sharing, and no sharing rule applies.
    HANDLE openForAttributes(const std::wstring& path, DWORD extraFlags)
    {
        return ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
            FILE_FLAG_OPEN_REPARSE_POINT | extraFlags, nullptr);
    }

} // namespace

bool volumeHasHardLinks(const std::wstring& folder)
{
    const ScopedFileHandle handle(openForAttributes(folder, FILE_FLAG_BACKUP_SEMANTICS));
    if (handle.get() == INVALID_HANDLE_VALUE)
        return false;
    DWORD flags = 0;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationByHandleW(
            handle.get(), nullptr, 0, nullptr, nullptr, &flags, fileSystem, MAX_PATH + 1))
        return false;
    return (flags & FILE_SUPPORTS_HARD_LINKS) != 0 || std::wcscmp(fileSystem, L"NTFS") == 0;
}

std::optional<LinkedFile> linkedFile(const std::wstring& path)
{
    const ScopedFileHandle handle(openForAttributes(path, 0));
    BY_HANDLE_FILE_INFORMATION info {};
    if (handle.get() == INVALID_HANDLE_VALUE || !::GetFileInformationByHandle(handle.get(), &info)
        || info.nNumberOfLinks <= 1)
        return std::nullopt;
    LinkedFile file;
    file.volume = info.dwVolumeSerialNumber;
    file.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    file.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    return file;
}

} // namespace dirvek::platform
