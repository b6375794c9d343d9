// SPDX-License-Identifier: MIT
// dirvek-report's run as the program runs it, but with the walk stuck for
// good in a folder named "stuck", as on a server that stopped answering, for
// interrupt_test.sh to interrupt: stuck_report.exe READY_FILE OPTIONS...
// It creates READY_FILE once the walk is stuck.
#include "platform/win32/folder_search.h"
#include "platform/win32/wide_text.h"
#include "tools/report/guarded_run.h"
#include "tools/report/report_options.h"
#include "tools/report/report_run.h"
#include "tools/report/report_system.h"

#include <string>
#include <vector>
#include <windows.h>

int main(int argc, char** argv)
{
    using namespace dirvek;
    const std::vector<std::string> words = report::commandLineArguments(argc, argv);
    if (words.empty())
        return 99;
    const std::wstring ready = platform::toWide(words.front());
    platform::setFolderSearchFaultForTesting([ready](const std::wstring& folder) -> unsigned long {
        if (!folder.ends_with(L"\\stuck"))
            return 0;
        ::CloseHandle(::CreateFileW(
            ready.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        for (;;)
            ::Sleep(INFINITE);
    });
    const std::vector<std::string_view> arguments(words.begin() + 1, words.end());
    const Result<ReportOptions> options = parseReportOptions(arguments);
    if (!options)
        return report::kExitUsage;
    return report::runGuarded([&] {
        if (!report::exitOnInterrupt())
            return 98;
        return report::runReport(*options);
    });
}
