// SPDX-License-Identifier: MIT
#include "ui/commands/help_commands.h"

#include "ui/commands/main_view.h"
#include "ui/desktop/desktop_services.h"
#include "ui/windows/frm_about.h"
#include "ui/windows/frm_readme.h"

#include <QCoreApplication>

namespace dirvek::ui {

void showReadMe(CommandContext& context)
{
    // The reader lambda below captures this reference; it names the context's services, which
    // outlive the local viewer.
    DesktopServices& services = context.services;
    QWidget* owner = context.view.owner();
    frmReadMe viewer(
        QCoreApplication::applicationDirPath(),
        [&services](const std::string& path) { return services.readFile(path); }, owner);
    // Both dialogs are locals: showModal returns only when the dialog closes, so nothing of them
    // outlives the call.
    viewer.showModal(owner);
}

void showAbout(CommandContext& context)
{
    QWidget* owner = context.view.owner();
    frmAbout about(context.services.programHost(), owner);
    about.showModal(owner);
}

} // namespace dirvek::ui
