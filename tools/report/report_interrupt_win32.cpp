// SPDX-License-Identifier: MIT
// Ctrl+C, Ctrl+Break and the console's close, logoff and shutdown events stop
// the run (report_run.h), through the console's control handler.
#include "tools/report/report_run.h"
#include "tools/report/report_system.h"

#include "platform/win32/windows_error.h"

#include <string>
#include <windows.h>

namespace dirvek::report {

namespace {

    BOOL WINAPI stopOnEvent(DWORD)
    {
        interrupted.store(true);
        return TRUE;
    }

    // The system calls a control handler on a thread it makes for the
    // event, so this one may wait out the grace itself. TerminateProcess,
    // not ExitProcess: ExitProcess would run the C runtime's end (flushing
    // streams, the atexit list), which takes locks that the threads it has
    // just ended may hold. After a close event the system would end the
    // process as the handler returns, or a few seconds on; this ends it
    // first, with the status.
    BOOL WINAPI exitOnEvent(DWORD)
    {
        interrupted.store(true);
        ::Sleep(static_cast<DWORD>(kInterruptGrace.count()));
        eraseProgressLine();
        ::TerminateProcess(::GetCurrentProcess(), kExitInterrupted);
        return TRUE;
    }

    Result<Done> install(PHANDLER_ROUTINE handler)
    {
        // A parent that started us in a process group of our own
        // (CREATE_NEW_PROCESS_GROUP) left Ctrl+C ignored, as a POSIX parent
        // may leave SIGINT blocked: let it in again.
        ::SetConsoleCtrlHandler(nullptr, FALSE);
        if (!::SetConsoleCtrlHandler(handler, TRUE)) {
            const DWORD error = ::GetLastError();
            return Error { platform::errnoFromWindows(error),
                "cannot set the console's control handler: " + platform::windowsErrorText(error) };
        }
        return Done {};
    }

} // namespace

void stopOnInterrupt()
{
    install(stopOnEvent);
}

Result<Done> exitOnInterrupt()
{
    return install(exitOnEvent);
}

} // namespace dirvek::report
