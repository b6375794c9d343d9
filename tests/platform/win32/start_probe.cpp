// SPDX-License-Identifier: MIT
// Started by the program start tests: writes the command line it was given
// to the file DIRVEK_START_MARKER names, so that the test sees it ran and how.
#include <string>
#include <windows.h>

int main()
{
    wchar_t marker[MAX_PATH * 4];
    const DWORD length = ::GetEnvironmentVariableW(L"DIRVEK_START_MARKER", marker, MAX_PATH * 4);
    if (length == 0 || length >= MAX_PATH * 4)
        return 1;
    const std::wstring commandLine = ::GetCommandLineW();
    // Written beside the marker and moved into place, so the test never reads half of it.
    const std::wstring partial = std::wstring(marker) + L".partial";
    const HANDLE file = ::CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD written = 0;
    ::WriteFile(file, commandLine.data(), static_cast<DWORD>(commandLine.size() * sizeof(wchar_t)), &written,
        nullptr);
    ::CloseHandle(file);
    return ::MoveFileExW(partial.c_str(), marker, MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
