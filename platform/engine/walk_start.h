// SPDX-License-Identifier: MIT
#pragma once

#include "core/measure/measurement.h"
#include "core/result.h"
#include "platform/engine/engine_options.h"
#include "platform/engine/measure_progress.h"
#include "platform/engine/tracked_folders.h"
#include "platform/system_error.h"
#include "platform/time_limited.h"

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dirvek::platform {

// What the size engine asks of a walk besides the measured folder's total.
struct WalkRequest {
    // Levels below the measured folder whose folders each get a total in
    // tracked (1 or more, kEveryLevel for all); 0 for none.
    int depth = 0;
    TrackedFolders* tracked = nullptr;
    // Full paths below the measured folder not to enter; null for none.
    const std::vector<std::string>* leftOut = nullptr;
};

// Measured with bench/compare.sh: a cold disk keeps improving up to about this
// many requests in flight, and on a warm cache more threads only add switching.
inline constexpr int defaultWalkThreads = 12;

// The workers a walk asks for: options.threads, or else the engine's own choice.
inline int wantedThreads(const EngineOptions& options)
{
    return options.threads > 0 ? options.threads : defaultWalkThreads;
}

// The back end of this system (posix/size_engine_posix.cpp,
// win32/size_engine_win32.cpp): opens path, as openMeasuredFolder() does,
// and walks it as measureFolder() says. May throw std::bad_alloc.
Result<Measurement> walkFolder(const std::string& path, MeasureControl& control, const EngineOptions& options,
    const WalkRequest& request);

// Opens the measured folder with open() on a thread of its own: the file
// system may not answer, and neither the caller nor a Cancel may wait on it
// for ever. Gives what open() gave; fails with ETIMEDOUT when it gave nothing
// within options.stallTimeout and with ECANCELED when control.cancel was set
// first. What open() threw is thrown here. What open() gives after the wait
// gave up on it is handed to close() (which may be empty) on its own thread.
// open() and close() must own everything they touch.
template <typename Opened>
Result<Opened> openMeasuredFolder(const std::string& path, MeasureControl& control,
    const EngineOptions& options, std::function<Result<Opened>()> open, std::function<void(Opened&)> close)
{
    struct Answer {
        std::optional<Result<Opened>> opened;
        std::exception_ptr exception; // what the open threw (a failed allocation)
    };
    std::optional<Answer> answer = runWithTimeLimit<Answer>(
        [open] {
            Answer answer;
            try {
                answer.opened.emplace(open());
            } catch (...) {
                answer.exception = std::current_exception();
            }
            return answer;
        },
        options.stallTimeout, [&control] { return control.cancel.load(); },
        [close](Answer& late) {
            if (close && late.opened && late.opened->ok())
                close(late.opened->value());
        });
    if (!answer)
        return systemError(control.cancel.load() ? ECANCELED : ETIMEDOUT, "opening folder", path);
    if (answer->exception)
        std::rethrow_exception(answer->exception);
    return std::move(*answer->opened);
}

// The answer of a walk whose measured folder did not open: cancelled when
// the open was, the error otherwise.
inline Result<Measurement> notOpened(const Error& error)
{
    if (error.code != ECANCELED)
        return error;
    Measurement cancelled;
    cancelled.cancelled = true;
    return cancelled;
}

} // namespace dirvek::platform
