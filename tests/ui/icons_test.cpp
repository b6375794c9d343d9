// SPDX-License-Identifier: MIT
// The pictures come from SVG files in the resource through Qt's SVG engine: a
// wrong resource path, a broken file or a missing engine leaves a blank or
// fixed-size picture rather than an error, so the pixels are looked at here.
#include "ui/widgets/icons.h"

#include <QImage>
#include <QTest>

using namespace dirvek::ui;

namespace {

// The share of pixels that are not fully transparent.
double coverage(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    qsizetype drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            drawn += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return image.isNull() ? 0.0 : double(drawn) / double(image.width() * image.height());
}

} // namespace

class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void toolbarPicturesAreDrawnAtEverySize_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("size");
        for (const char* key : { "New", "Open", "Save", "Print", "Copy" }) {
            QTest::addRow("%s at 100%%", key) << QString::fromLatin1(key) << 16;
            QTest::addRow("%s at 200%%", key) << QString::fromLatin1(key) << 32;
        }
    }

    void toolbarPicturesAreDrawnAtEverySize()
    {
        QFETCH(QString, key);
        QFETCH(int, size);
        const QPixmap pixmap = toolbarImage(key).pixmap(QSize(size, size));
        QCOMPARE(pixmap.size(), QSize(size, size));
        QVERIFY2(coverage(pixmap) > 0.3, qPrintable(key));
    }

    void unknownToolbarKeyHasNoPicture() { QVERIFY(toolbarImage(QStringLiteral("Paste")).isNull()); }

    void programIconIsDrawnFromMenuToDockSize_data()
    {
        QTest::addColumn<int>("size");
        for (int size : { 16, 48, 256 })
            QTest::addRow("%d px", size) << size;
    }

    void programIconIsDrawnFromMenuToDockSize()
    {
        QFETCH(int, size);
        const QPixmap pixmap = programIcon().pixmap(QSize(size, size));
        QCOMPARE(pixmap.size(), QSize(size, size));
        QVERIFY(coverage(pixmap) > 0.5);
    }

    void bannerKeepsItsLogicalSizeAtEveryScale_data()
    {
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("100%") << 1.0 << QSize(262, 33);
        QTest::newRow("200%") << 2.0 << QSize(524, 66);
    }

    void bannerKeepsItsLogicalSizeAtEveryScale()
    {
        QFETCH(qreal, ratio);
        QFETCH(QSize, pixels);
        const QPixmap banner = bannerPicture(ratio);
        QCOMPARE(banner.size(), pixels);
        QCOMPARE(banner.devicePixelRatio(), ratio);
        QCOMPARE(banner.deviceIndependentSize(), QSizeF(262, 33));
        // The banner is a filled band: anything much less means it was not drawn.
        QVERIFY(coverage(banner) > 0.9);
    }
};

QTEST_MAIN(IconsTest)
#include "icons_test.moc"
