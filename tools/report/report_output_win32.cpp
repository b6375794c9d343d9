// SPDX-License-Identifier: MIT
#include "tools/report/report_output.h"

#include "platform/system_error.h"
#include "platform/text_file.h"
#include "platform/win32/wide_text.h"
#include "tools/report/console_win32.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace dirvek::report {

namespace {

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
        // A summary file as the desktop's Save writes one, in the ANSI code
        // page; CSV and JSON are UTF-8 by their definition.
        if (format == ReportFormat::Summary)
            return platform::replaceFileAtomically(path, text);
        if (format == ReportFormat::Prometheus)
            return platform::replaceFileForReaders(path, text);
        return platform::replaceFileWithBytes(path, text);
    } catch (...) {
        return platform::exceptionError(
            std::current_exception(), "writing", path.empty() ? "standard output" : path);
    }
}

} // namespace dirvek::report
