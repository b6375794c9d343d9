// SPDX-License-Identifier: MIT
#include "platform/win32/file_links_win32.h"

#include "platform/win32/system_calls_win32.h"

#include <cwchar>
#include <windows.h>

namespace dirvek::platform {
namespace {

    // Closes its handle at scope end through the same SystemCalls that opened it, unless the
    // handle is INVALID_HANDLE_VALUE; it cannot be copied, so the handle is closed once.
    class ScopedFileHandle {
    public:
        ScopedFileHandle(const SystemCalls& calls, HANDLE handle)
            : m_calls(calls)
            , m_handle(handle)
        {
        }
        ~ScopedFileHandle()
        {
            if (m_handle != INVALID_HANDLE_VALUE)
                m_calls.closeHandle(m_handle);
        }
        ScopedFileHandle(const ScopedFileHandle&) = delete;
        ScopedFileHandle& operator=(const ScopedFileHandle&) = delete;

        HANDLE get() const { return m_handle; }

    private:
        const SystemCalls& m_calls;
        HANDLE m_handle;
    };

} // namespace

bool volumeHasHardLinks(const std::wstring& folder)
{
    const SystemCalls calls = systemCalls();
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened; the volume is then asked through
    // that handle.
    const ScopedFileHandle handle(calls, calls.openForAttributes(folder.c_str(), FILE_FLAG_BACKUP_SEMANTICS));
    // A folder that cannot be opened gives false, as the header says.
    if (handle.get() == INVALID_HANDLE_VALUE)
        return false;
    DWORD flags = 0;
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!::GetVolumeInformationByHandleW(
            handle.get(), nullptr, 0, nullptr, nullptr, &flags, fileSystem, MAX_PATH + 1))
        return false;
    // NTFS counts even when the flag is missing.
    return (flags & FILE_SUPPORTS_HARD_LINKS) != 0 || std::wcscmp(fileSystem, L"NTFS") == 0;
}

std::optional<LinkedFile> linkedFile(const std::wstring& path)
{
    const SystemCalls calls = systemCalls();
    // Opened for attributes only, with no flags, since path names a file.
    const ScopedFileHandle handle(calls, calls.openForAttributes(path.c_str(), 0));
    BY_HANDLE_FILE_INFORMATION info {};
    // One link, or a failed open or query, gives nullopt, and the caller counts the file by its
    // folder entry.
    if (handle.get() == INVALID_HANDLE_VALUE || !calls.fileInformation(handle.get(), &info)
        || info.nNumberOfLinks <= 1)
        return std::nullopt;
    // The allocation size is asked apart, for the few files of several links
    // only: no one call gives it with the volume and the index, and the
    // entry's may be as old as its length.
    FILE_STANDARD_INFO standard {};
    if (!calls.standardInformation(handle.get(), &standard))
        return std::nullopt;
    LinkedFile file;
    file.volume = info.dwVolumeSerialNumber;
    // Index and length are joined from their high and low halves, as the walker does with entry
    // sizes.
    file.index = static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    file.size = static_cast<std::uint64_t>(info.nFileSizeHigh) << 32 | info.nFileSizeLow;
    file.allocated = static_cast<std::uint64_t>(standard.AllocationSize.QuadPart);
    return file;
}

} // namespace dirvek::platform
