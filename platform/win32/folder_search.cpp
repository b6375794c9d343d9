// SPDX-License-Identifier: MIT
#include "platform/win32/folder_search.h"

#include <utility>

namespace dirvek::platform {
namespace {

    std::function<unsigned long(const std::wstring&)> g_fault;

    bool isDotOrDotDot(const wchar_t* name)
    {
        return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
    }

    // What a failed search of folder means, told apart by the folder's attributes
    // (read only when the search failed, so a good search costs nothing extra).
    unsigned long searchFailure(const std::wstring& folder, unsigned long error)
    {
        const DWORD attributes = ::GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return error;
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            return ERROR_DIRECTORY;
        // "X\*" found nothing in a folder that exists: a root with no entries.
        if (error == ERROR_FILE_NOT_FOUND)
            return 0;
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
    std::wstring pattern = folder;
    if (pattern.empty() || pattern.back() != L'\\')
        pattern += L'\\';
    pattern += L'*';
    m_handle = m_calls.findFirst(pattern.c_str(), &m_entry);
    if (m_handle == INVALID_HANDLE_VALUE)
        m_error = searchFailure(folder, ::GetLastError());
    else
        m_firstPending = true;
}

FolderSearch::~FolderSearch()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        m_calls.findClose(m_handle);
}

bool FolderSearch::next()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    for (;;) {
        if (m_firstPending) {
            m_firstPending = false;
        } else if (!m_calls.findNext(m_handle, &m_entry)) {
            const DWORD error = ::GetLastError();
            m_error = error == ERROR_NO_MORE_FILES ? 0 : error;
            return false;
        }
        if (!isDotOrDotDot(m_entry.cFileName))
            return true;
    }
}

void setFolderSearchFaultForTesting(std::function<unsigned long(const std::wstring& folder)> fault)
{
    g_fault = std::move(fault);
}

} // namespace dirvek::platform
