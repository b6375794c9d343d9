// SPDX-License-Identifier: MIT
#include "ui/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (!dirvek::ui::Main())
        return 1;
    return QApplication::exec();
}
