// SPDX-License-Identifier: MIT
#include "ui/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    dirvek::ui::Main();
    return QApplication::exec();
}
