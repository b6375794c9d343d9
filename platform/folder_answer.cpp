// SPDX-License-Identifier: MIT
#include "platform/folder_list.h"

#include "platform/system_error.h"
#include "platform/time_limited.h"

#include <cerrno>
#include <exception>
#include <mutex>
#include <string_view>
#include <vector>

namespace dirvek::platform {

namespace {

    // Paths whose question ran past its time limit. Every later question at or below one of them
    // fails at once, without touching the file system, until forgetSilentFoldersForTesting()
    // clears the list.
    std::mutex g_silentMutex;
    std::vector<std::string> g_silentFolders;

    // A prefix counts only when it ends at a separator, in path or at the end of folder: "/mnt/a"
    // covers "/mnt/a" and "/mnt/a/b" but not "/mnt/ab", and a folder ending in a separator covers
    // all it prefixes.
    bool isAtOrBelow(std::string_view path, std::string_view folder)
    {
        if (path.substr(0, folder.size()) != folder)
            return false;
        if (path.size() == folder.size())
            return true;
        const char next = path[folder.size()];
        const char last = folder.empty() ? '\0' : folder.back();
        return next == '/' || next == '\\' || last == '/' || last == '\\';
    }

    bool isSilent(const std::string& path)
    {
        std::lock_guard lock(g_silentMutex);
        for (const std::string& folder : g_silentFolders) {
            if (isAtOrBelow(path, folder))
                return true;
        }
        return false;
    }

    Error silentError(const std::string& path)
    {
        return systemError(ETIMEDOUT, "folder did not answer:", path);
    }

    template <typename T>
    Result<T> askWithin(
        const std::string& path, std::chrono::milliseconds timeout, Result<T> (*ask)(const std::string&))
    {
        try {
            if (isSilent(path))
                return silentError(path);
            // path and ask are copied into the task, so a call still running after the wait gave
            // up does not use the caller's string.
            std::optional<Result<T>> answer
                = runWithTimeLimit<Result<T>>([path, ask] { return ask(path); }, timeout);
            // An empty answer means ask gave nothing within timeout.
            if (answer)
                return std::move(*answer);
            // Two askers that both time out on one path each add it, which only lengthens the scan
            // in isSilent().
            std::lock_guard lock(g_silentMutex);
            g_silentFolders.push_back(path);
            return silentError(path);
        } catch (...) {
            // Throws from the check, the wait or the list become an Error naming path.
            return exceptionError(std::current_exception(), "opening folder", path);
        }
    }

} // namespace

Result<std::vector<std::string>> listSubfoldersWithin(
    const std::string& path, std::chrono::milliseconds timeout)
{
    return askWithin<std::vector<std::string>>(path, timeout, &listSubfolders);
}

Result<Done> checkFolderWithin(const std::string& path, std::chrono::milliseconds timeout)
{
    return askWithin<Done>(path, timeout, &checkFolder);
}

void forgetSilentFoldersForTesting()
{
    std::lock_guard lock(g_silentMutex);
    g_silentFolders.clear();
}

} // namespace dirvek::platform
