// SPDX-License-Identifier: MIT
#include "ui/widgets/icons.h"

#include <QPainter>
#include <QSvgRenderer>

namespace dirvek::ui {
namespace {

    struct ToolbarPicture {
        QLatin1String key;
        QLatin1String themeName; // the freedesktop icon naming
        QLatin1String file;
    };

    const ToolbarPicture kToolbarPictures[] = {
        { QLatin1String("New"), QLatin1String("document-new"), QLatin1String(":/icons/new.svg") },
        { QLatin1String("Open"), QLatin1String("document-open"), QLatin1String(":/icons/open.svg") },
        { QLatin1String("Save"), QLatin1String("document-save"), QLatin1String(":/icons/save.svg") },
        { QLatin1String("Print"), QLatin1String("document-print"), QLatin1String(":/icons/print.svg") },
        { QLatin1String("Copy"), QLatin1String("edit-copy"), QLatin1String(":/icons/copy.svg") },
    };

    // A theme often has some of the five and not others (bare hicolor has none,
    // some lack edit-copy); half theme and half ours would look like two programs.
    bool themeHasAllToolbarPictures()
    {
        for (const ToolbarPicture& picture : kToolbarPictures) {
            if (!QIcon::hasThemeIcon(picture.themeName))
                return false;
        }
        return true;
    }

    constexpr QSize kBannerSize(262, 33);

} // namespace

QIcon programIcon()
{
    return QIcon(QStringLiteral(":/icons/dirvek.svg"));
}

QIcon toolbarImage(const QString& key)
{
    for (const ToolbarPicture& picture : kToolbarPictures) {
        if (key == picture.key) {
            return themeHasAllToolbarPictures() ? QIcon::fromTheme(picture.themeName)
                                                : QIcon(QString(picture.file));
        }
    }
    return {};
}

QPixmap bannerPicture(qreal devicePixelRatio)
{
    // Rendered here rather than through QIcon so that the pixels match the
    // screen exactly: a label shows a pixmap as it is, without scaling it.
    QPixmap pixmap(kBannerSize * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/banner.svg"));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(QPointF(0, 0), kBannerSize));
    return pixmap;
}

} // namespace dirvek::ui
