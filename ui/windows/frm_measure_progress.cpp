// SPDX-License-Identifier: MIT
#include "ui/windows/frm_measure_progress.h"

#include "core/text/display_text.h"
#include "core/units/number_format.h"
#include "core/units/size_text.h"
#include "platform/size_engine.h"
#include "ui/desktop/locale_facts.h"
#include "ui/widgets/elided_label.h"
#include "ui/windows/window_placement.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace dirvek::ui {

// Stacks the folder line, the counts line, the busy bar and Cancel from top to bottom in an
// application-modal window. Every widget is parented to this window, so Qt deletes them with it.
frmMeasureProgress::frmMeasureProgress(QWidget* owner)
    : MeasureProgressWindow(owner)
{
    setObjectName(QStringLiteral("frmMeasureProgress"));
    setWindowTitle(QStringLiteral("Measuring Folder Size"));
    setWindowModality(Qt::ApplicationModal);

    auto* layout = new QVBoxLayout(this);
    lblFolder = new ElidedLabel(Qt::ElideMiddle, this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    lblCounts = new QLabel(this);
    lblCounts->setObjectName(QStringLiteral("lblCounts"));
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // the total is not known until the walk ends
    busy->setAccessibleName(QStringLiteral("Measuring"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    layout->addWidget(lblFolder);
    layout->addWidget(lblCounts);
    layout->addWidget(busy);
    layout->addWidget(cmdCancel, 0, Qt::AlignHCenter);
    // Cancel goes through the overridden reject(), so a click only asks the measurement to stop
    // and does not close the window.
    connect(cmdCancel, &QPushButton::clicked, this, &frmMeasureProgress::reject);
    // The width stays at 480 whatever the path, because the label shortens the folder text. The
    // height comes from the layout's size hint, so this must follow the four addWidget calls.
    setFixedSize(480, sizeHint().height());
}

std::unique_ptr<MeasureProgressWindow> frmMeasureProgress::centredOver(QWidget* owner)
{
    auto window = std::make_unique<frmMeasureProgress>(owner);
    // Its size is fixed when made: it can be placed before it shows anything.
    centreOver(window.get(), owner);
    return window;
}

void frmMeasureProgress::showProgress(const platform::MeasureProgress& progress, const SizeStyle& style)
{
    // The size is read once and reduced to the style's measure before formatting.
    const SizeSum size = progress.size.load().of(style.measure);
    // The number format is fetched on each update, so a locale change shows on the next call.
    const NumberFormat format = numberFormat();
    const std::string folder = shownPath(progress.currentFolder());
    lblFolder->setFullText(QStringLiteral("Reading ") + QString::fromStdString(folder));
    // The tooltip keeps the whole path, since the label may cut out its middle.
    lblFolder->setToolTip(QString::fromStdString(folder));
    lblCounts->setText(
        QStringLiteral("%1 folders, %2 files, %3 so far")
            .arg(QString::fromStdString(formatCount(progress.folders.load(), format)),
                QString::fromStdString(formatCount(progress.files.load(), format)),
                QString::fromStdString(formatSize(size, style.unitIndex, format, style.measure))));
}

void frmMeasureProgress::reject()
{
    // Disabling the button stops further clicks. The window stays open until the runner closes it.
    cmdCancel->setEnabled(false);
    cmdCancel->setText(QStringLiteral("Cancelling..."));
    emit cancelRequested();
}

} // namespace dirvek::ui
