// SPDX-License-Identifier: MIT
#include "tools/report/report_output.h"

#include "platform/text_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dirvek::report {

// Every format is UTF-8 here, the desktop's summary files too: the text goes
// out as it is.
Result<Done> writeReport(const std::string& path, std::string_view text, ReportFormat format)
{
    if (!path.empty())
        return format == ReportFormat::Prometheus ? platform::replaceFileForReaders(path, text)
                                                  : platform::replaceFileAtomically(path, text);
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        const int error = errno;
        return Error { error, std::string("cannot write to standard output: ") + std::strerror(error) };
    }
    return Done {};
}

} // namespace dirvek::report
