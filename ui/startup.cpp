// SPDX-License-Identifier: MIT
#include "ui/startup.h"

#include "core/units.h"
#include "ui/app_state.h"
#include "ui/dialogs.h"
#include "ui/frm_main.h"
#include "ui/frm_splash.h"
#include "ui/frm_summary_totals.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace dirvek::ui {
namespace {

Windows g_windows;

void endProcessNow()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

std::function<void()> g_exitProgram = endProcessNow;

void centreOnScreen(QWidget* window)
{
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

} // namespace

const Windows& windows()
{
    return g_windows;
}

bool Main()
{
    strAppDescription.clear();

    frmSplash splash;
    centreOnScreen(&splash);
    splash.show();
    QApplication::processEvents(); // paint the splash before the slow part

    intSizeType = kStartUnit;

    g_windows.main = new frmMain;
    g_windows.summaryTotals = new frmSummaryTotals(g_windows.main);
    g_windows.main->setSummaryTotalsWindow(g_windows.summaryTotals);
    g_windows.main->setAttribute(Qt::WA_DeleteOnClose);
    setDialogOwner(g_windows.main);

    g_windows.main->Load();

    splash.close();
    centreOnScreen(g_windows.main);
    g_windows.main->show();
    return true;
}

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
    const QWidgetList all = QApplication::topLevelWidgets();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (*it != mainWindow)
            (*it)->close();
    }
}

} // namespace dirvek::ui
