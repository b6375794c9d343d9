// SPDX-License-Identifier: MIT
#include "ui/startup.h"

#include "ui/app_state.h"
#include "ui/desktop/dialogs.h"
#include "ui/windows/frm_auto_sum.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_splash.h"
#include "ui/windows/frm_summary_totals.h"

#include <QApplication>
#include <QScreen>

namespace dirvek::ui {
namespace {

    // Filled once by Main and read through windows(). The main window deletes itself when closed
    // (WA_DeleteOnClose), and the other two windows are its children, so nothing here resets these
    // pointers when that happens.
    Windows g_windows;

    // Places the window's centre on the centre of the primary screen's available area; with no
    // primary screen the window stays where it is.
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

void Main()
{
    strAppDescription.clear();

    frmSplash splash;
    centreOnScreen(&splash);
    splash.show();
    QApplication::processEvents(); // paint the splash before the slow part

    g_windows.main = new frmMain;
    g_windows.summaryTotals = new frmSummaryTotals(g_windows.main);
    g_windows.autoSum = new frmAutoSum(g_windows.main);
    g_windows.main->setSummaryTotalsWindow(g_windows.summaryTotals);
    g_windows.main->setAutoSumWindow(g_windows.autoSum);
    g_windows.main->setAttribute(Qt::WA_DeleteOnClose);
    setDialogOwner(g_windows.main);

    // Both loads run only after the windows know each other and setDialogOwner has run, and the
    // splash closes only once both loads have returned.
    g_windows.main->Load();
    g_windows.autoSum->Load();

    splash.close();
    centreOnScreen(g_windows.main);
    g_windows.main->show();
}

} // namespace dirvek::ui
