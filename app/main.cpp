// SPDX-License-Identifier: MIT
#include "ui/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Called on the class before the application object exists.
    QGuiApplication::setDesktopFileName(QStringLiteral(DIRVEK_APP_ID));
    QApplication app(argc, argv);
    dirvek::ui::Main();
    // Runs Qt's event loop and returns its exit code once the application quits.
    return QApplication::exec();
}
