// SPDX-License-Identifier: MIT
#include "platform/win32/folder_search.h"

#include <utility>

namespace dirvek::platform {
namespace {

    // A few hundred entries per call (each record is about 100 bytes and its
    // name): the whole of most folders in one batch.
    constexpr DWORD batchBytes = 64 * 1024;

    std::function<unsigned long(const std::wstring&)> g_fault;

    bool isDotOrDotDot(std::wstring_view name)
    {
        return name == L"." || name == L"..";
    }

    // What a failure to open or read folder means, told apart by the folder's
    // attributes (read only when it failed, so a good search costs nothing
    // extra): opening a file as a folder may work, and then reading it fails
    // with a code that would not say why.
    unsigned long searchFailure(const std::wstring& folder, unsigned long error)
    {
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return ERROR_DIRECTORY;
        return error;
    }

} // namespace

FolderSearch::FolderSearch(const std::wstring& folder)
    : m_calls(systemCalls())
{
    if (g_fault) {
        if (const unsigned long fault = g_fault(folder); fault != 0) {
            m_error = fault;
            return;
        }
    }
    m_buffer = std::make_unique_for_overwrite<std::uint64_t[]>(batchBytes / sizeof(std::uint64_t));
    m_handle = m_calls.openFolder(folder.c_str());
    if (m_handle == INVALID_HANDLE_VALUE) {
        m_error = searchFailure(folder, ::GetLastError());
        return;
    }
    // The destructor does not run when the constructor throws.
    try {
        readBatch(true);
    } catch (...) {
        m_calls.closeHandle(m_handle);
        throw;
    }
    if (m_error != 0)
        m_error = searchFailure(folder, m_error);
}

FolderSearch::~FolderSearch()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        m_calls.closeHandle(m_handle);
}

bool FolderSearch::readBatch(bool restart)
{
    m_record = nullptr;
    // A read that succeeds but gives nothing leaves this empty name behind,
    // rather than the last batch's records, which would be read again.
    auto* const first = reinterpret_cast<FILE_FULL_DIR_INFO*>(m_buffer.get());
    first->NextEntryOffset = 0;
    first->FileNameLength = 0;
    if (!m_calls.readFolder(m_handle, restart, m_buffer.get(), batchBytes)) {
        const DWORD error = ::GetLastError();
        m_end = true;
        // A folder without a single entry (an empty drive root) has no file
        // to find at all; every other folder ends with no more files.
        if (error != ERROR_NO_MORE_FILES && !(restart && error == ERROR_FILE_NOT_FOUND))
            m_error = error;
        return false;
    }
    m_record = reinterpret_cast<const unsigned char*>(m_buffer.get());
    return true;
}

bool FolderSearch::next()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    for (;;) {
        if (!m_record && (m_end || !readBatch(false)))
            return false;
        const auto* const record = reinterpret_cast<const FILE_FULL_DIR_INFO*>(m_record);
        if (record->FileNameLength == 0) {
            m_record = nullptr;
            m_end = true;
            return false;
        }
        m_record = record->NextEntryOffset != 0 ? m_record + record->NextEntryOffset : nullptr;
        const std::wstring_view name(record->FileName, record->FileNameLength / sizeof(wchar_t));
        if (isDotOrDotDot(name))
            continue;
        m_entry.name = name;
        m_entry.attributes = record->FileAttributes;
        // For a reparse point the folder gives the point's tag where other
        // entries have the size of their extended attributes.
        m_entry.reparseTag = (record->FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? record->EaSize : 0;
        m_entry.size = static_cast<std::uint64_t>(record->EndOfFile.QuadPart);
        m_entry.allocated = static_cast<std::uint64_t>(record->AllocationSize.QuadPart);
        // Hundreds of nanoseconds since 1601.
        m_entry.modified = record->LastWriteTime.QuadPart / 10'000'000 - 11'644'473'600LL;
        return true;
    }
}

void setFolderSearchFaultForTesting(std::function<unsigned long(const std::wstring& folder)> fault)
{
    g_fault = std::move(fault);
}

} // namespace dirvek::platform
