// SPDX-License-Identifier: MIT
#include "ui/help_commands.h"

#include "platform/program_start.h"
#include "ui/frm_about.h"
#include "ui/frm_main.h"
#include "ui/frm_readme.h"

#include <QCoreApplication>

namespace dirvek::ui {

Result<Done> showReadMe(frmMain& window)
{
    // The viewer is given the program's own directory, and showModal returns only once the viewer
    // is closed.
    frmReadMe viewer(QCoreApplication::applicationDirPath(), &window);
    viewer.showModal(&window);
    return Done {};
}

Result<Done> showAbout(frmMain& window)
{
    frmAbout about(platform::systemProgramHost(), &window);
    about.showModal(&window);
    return Done {};
}

} // namespace dirvek::ui
