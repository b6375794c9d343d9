// SPDX-License-Identifier: MIT
#include "ui/desktop/program_end.h"

#include "platform/process_end.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

namespace dirvek::ui {
namespace {

    void endProcessNow()
    {
        // Output is flushed by hand because _Exit runs no atexit handlers and no static
        // destructors, so anything still buffered would be lost.
        std::fflush(nullptr);
        platform::closeHandlesBeforeEnd();
        // Status 0 without unwinding: no window is asked to close and no thread is joined.
        std::_Exit(0);
    }

    std::function<void()> g_exitProgram = endProcessNow;

} // namespace

void exitProgram()
{
    g_exitProgram();
}

void setExitProgram(std::function<void()> replacement)
{
    g_exitProgram = replacement ? std::move(replacement) : endProcessNow;
}

void unloadOtherWindows(QWidget* mainWindow)
{
    // all is a copy of the list, so closing windows while walking it does not disturb the loop.
    const QWidgetList all = QApplication::topLevelWidgets();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (*it != mainWindow)
            (*it)->close();
    }
}

} // namespace dirvek::ui
