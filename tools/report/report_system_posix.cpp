// SPDX-License-Identifier: MIT
#include "tools/report/report_system.h"

#include "platform/volumes.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace dirvek::report {

std::vector<std::string> commandLineArguments(int argc, char** argv)
{
    // Skips argv[0], the program's own name; with argc of 1 the vector is empty.
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

void writeError(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    // Flushed at once so this text lands before any later raw ::write to the same descriptor, such
    // as the one in eraseProgressLine.
    std::fflush(stderr);
}

void eraseProgressLine() noexcept
{
    if (::isatty(STDERR_FILENO) == 1) {
        // Written only to a terminal, so redirected error output gets no control text; the byte
        // count is ignored.
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, kEraseLine.data(), kEraseLine.size());
    }
}

std::tm localTime(std::time_t moment)
{
    std::tm local {};
    ::localtime_r(&moment, &local);
    return local;
}

std::tm universalTime(std::time_t moment)
{
    std::tm universal {};
    ::gmtime_r(&moment, &universal);
    return universal;
}

char pathSeparator()
{
    return '/';
}

std::string absoluteFolder(const std::string& given)
{
    std::filesystem::path path(given);
    if (path.is_relative())
        path = std::filesystem::path(platform::currentDirectory()) / path;
    std::string text = path.lexically_normal().string();
    // Drops trailing separators but keeps a lone "/": "/a/b/" becomes "/a/b", while "/" stays "/".
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

std::string resolvedFolder(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::canonical(path, error);
    // A path that cannot be resolved, such as a missing one, comes back exactly as given.
    return error ? path : resolved.string();
}

} // namespace dirvek::report
