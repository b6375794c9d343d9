// SPDX-License-Identifier: MIT
#include "ui/commands/help_commands.h"

#include "ui/desktop/desktop_services.h"
#include "ui/windows/frm_about.h"
#include "ui/windows/frm_main.h"
#include "ui/windows/frm_readme.h"

#include <QCoreApplication>

namespace dirvek::ui {

Result<Done> showReadMe(frmMain& window)
{
    DesktopServices& services = window.services();
    frmReadMe viewer(
        QCoreApplication::applicationDirPath(),
        [&services](const std::string& path) { return services.readFile(path); }, &window);
    viewer.showModal(&window);
    return Done {};
}

Result<Done> showAbout(frmMain& window)
{
    frmAbout about(window.services().programHost(), &window);
    about.showModal(&window);
    return Done {};
}

} // namespace dirvek::ui
