// SPDX-License-Identifier: MIT
#include "ui/windows/frm_readme.h"

#include "core/help/readme_text.h"
#include "core/text/line_ends.h"
#include "ui/qt_text.h"
#include "ui/widgets/icons.h"
#include "ui/widgets/twips.h"
#include "ui/windows/window_placement.h"

#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>

namespace dirvek::ui {

// The reader is stored for Load, which is the window's only way to reach the file.
frmReadMe::frmReadMe(const QString& programFolder, FileReader readFile, QWidget* parent)
    : QDialog(parent)
    , m_readFile(std::move(readFile))
    , m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("frmReadMe"));
    setWindowTitle(QStringLiteral("ReadMe"));
    setWindowIcon(programIcon());
    setSizeGripEnabled(true);
    resize(twips(5550), twips(6540));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(twipsRect(2288, 6120, 975, 375));
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    txtReadme = new QPlainTextEdit(this);
    txtReadme->setObjectName(QStringLiteral("txtReadme"));
    txtReadme->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtReadme->setGeometry(twipsRect(120, 120, 5295, 5895));
    txtReadme->setAccessibleName(QStringLiteral("ReadMe"));

    // Created first, OK is first in the tab order; the focus starts there too.
    setTabOrder(cmdOK, txtReadme);
    cmdOK->setFocus();

    // Load writes into txtReadme, so it must run after the box exists.
    Load();
}

void frmReadMe::Load()
{
    // The folder and the separator are both in the system's spelling, and the same separator goes
    // to readMePath and readMeText so the path and the text agree.
    const std::string folder = QDir::toNativeSeparators(m_programFolder).toStdString();
    const char separator = QDir::separator().toLatin1();
    // The reader's Result goes whole to readMeText, which gives the text to show on success or
    // failure alike.
    const std::string text = readMeText(m_readFile(readMePath(folder, separator)), folder, separator);
    // setPlainText replaces everything the box held, including any edits.
    txtReadme->setPlainText(toQt(fromCrLf(text)));
}

void frmReadMe::showModal(QWidget* owner)
{
    execCentredOver(*this, owner);
}

} // namespace dirvek::ui
