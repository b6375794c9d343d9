// SPDX-License-Identifier: MIT
#include "ui/frm_measure_progress.h"

#include "core/drive_line.h"
#include "platform/size_engine.h"
#include "ui/app_state.h"
#include "ui/locale_facts.h"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dirvek::ui {

frmMeasureProgress::frmMeasureProgress(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmMeasureProgress"));
    setWindowTitle(QStringLiteral("Measuring Folder Size"));
    // Application modality blocks input to every other window while the measurement runs.
    setWindowModality(Qt::ApplicationModal);
    setMinimumWidth(420);

    auto* layout = new QVBoxLayout(this);
    m_folder = new QLabel(this);
    m_folder->setTextFormat(Qt::PlainText);
    m_folder->setWordWrap(true);
    m_counts = new QLabel(this);
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // the total is not known until the walk ends
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(m_folder);
    layout->addWidget(m_counts);
    layout->addWidget(busy);
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    // Cancel goes through reject, the same path that Esc and the close box take.
    connect(cmdCancel, &QPushButton::clicked, this, &frmMeasureProgress::reject);
}

void frmMeasureProgress::showProgress(const platform::MeasureProgress& progress)
{
    const QLocale locale;
    m_folder->setText(QStringLiteral("Reading %1").arg(QString::fromUtf8(progress.currentFolder().c_str())));
    // Each counter is an atomic loaded on its own, so the three numbers may come from slightly
    // different moments of the walk.
    m_counts->setText(QStringLiteral("%1 folders, %2 files, %3 so far")
                          .arg(locale.toString(static_cast<qulonglong>(progress.folders.load())))
                          .arg(locale.toString(static_cast<qulonglong>(progress.files.load())))
                          .arg(QString::fromStdString(formatAmount(progress.bytes.load(), intSizeType,
                                                                   numberFormat(locale)))));
}

void frmMeasureProgress::reject()
{
    // QDialog::reject is not called, so the window stays open; the button is disabled to prevent a
    // repeated request until the runner closes the window.
    cmdCancel->setEnabled(false);
    cmdCancel->setText(QStringLiteral("Cancelling..."));
    emit cancelRequested();
}

} // namespace dirvek::ui
