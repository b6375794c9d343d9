// SPDX-License-Identifier: MIT
// The Folder Map window, from the Summary menu: one walk of the selected
// folder, and everything the window does afterwards (resizing, choosing,
// adding, the keys, a screen reader's names) without another.
#include "window_fixture.h"

#include "core/map/map_navigation.h"
#include "platform/size_engine.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/folder_list_box.h"
#include "ui/widgets/folder_map_view.h"
#include "ui/windows/frm_folder_map.h"
#include "ui/windows/frm_main.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

using namespace dirvek;
using namespace dirvek::ui;

namespace {

QString q(const std::string& s)
{
    return QString::fromStdString(s);
}

// A window over the fixture's tree, with data/b/c (1,024 bytes) one level
// deeper and big.bin cut to 8,192 bytes, so that every folder has room on
// the map; its tree walks are counted.
struct MapWindow : LoadedWindow {
    // Counted from the walks' own threads: a check may run beside the map's walk.
    std::shared_ptr<std::atomic<int>> treeWalks = std::make_shared<std::atomic<int>>(0);
    // The folders walked, in order, from whichever thread walks them.
    struct WalkLog {
        std::mutex mutex;
        std::vector<std::string> paths;
        void add(const std::string& path)
        {
            std::lock_guard lock(mutex);
            paths.push_back(path);
        }
        std::vector<std::string> list()
        {
            std::lock_guard lock(mutex);
            return paths;
        }
    };
    std::shared_ptr<WalkLog> walked = std::make_shared<WalkLog>();

    MapWindow()
    {
        std::filesystem::resize_file(path("data/big.bin"), 8192);
        std::filesystem::create_directory(path("data/b/c"));
        std::ofstream(path("data/b/c/f"), std::ios::binary) << std::string(1024, 'x');
        forgetKeptSizes(); // changed since the start's walk: the first map walks
        runner().setTreeEngine(
            [count = treeWalks, paths = walked](const std::string& folder, int depth,
                const std::vector<std::string>& leftOut, platform::MeasureControl* control) {
                ++*count;
                paths->add(folder);
                return platform::measureFolderTree(folder, depth, control, {}, leftOut);
            });
    }

    // Opens the Folder Map and hands its window to examine once it shows,
    // after the walk; the window is closed whatever examine found. True when
    // it opened.
    bool whileMapping(const std::function<void(frmFolderMap*)>& examine)
    {
        bool opened = false;
        QTimer poll; // stops with the command: a window that never opens leaves nothing waiting
        poll.setInterval(10);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* window = qobject_cast<frmFolderMap*>(QApplication::activeModalWidget());
            if (!window || opened)
                return;
            opened = true;
            poll.stop();
            examine(window);
            window->close();
        });
        poll.start();
        ui->mnuSummaryMap->trigger();
        return opened;
    }
};

// A surface that shows nothing and keeps the words drawn on it.
class WordsDrawn : public QPaintDevice {
public:
    explicit WordsDrawn(QSize size)
        : m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const QStringList& words() const { return m_engine.words; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return m_size.width() * 254 / 960;
        case PdmHeightMM:
            return m_size.height() * 254 / 960;
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 96; // the dots per inch
        }
    }

private:
    struct Engine : QPaintEngine {
        QStringList words;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        // The others fall back on these two, and these two on each other.
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawPath(const QPainterPath&) override { }
        void drawTextItem(const QPointF&, const QTextItem& item) override { words << item.text(); }
        Type type() const override { return QPaintEngine::User; }
    };
    QSize m_size;
    mutable Engine m_engine;
};

// The words a widget draws.
QStringList wordsDrawnBy(QWidget* widget)
{
    WordsDrawn surface(widget->size());
    widget->render(&surface);
    return surface.words();
}

std::optional<std::size_t> tileOf(const frmFolderMap* window, const std::string& path)
{
    return tileOfFolder(window->picMap->tiles(), path);
}

QPoint middleOf(const frmFolderMap* window, std::size_t tile)
{
    return window->picMap->tileRect(tile).center();
}

std::string selectedInMainList(const MapWindow& w)
{
    return w.ui->dirListing->list(w.ui->dirListing->listIndex());
}

} // namespace

class FolderMapTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void oneWalkGivesTheMapAndResizingLaysItOutWithoutAnother()
    {
        MapWindow w;
        const int folderWalks = w.measurements();
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            QCOMPARE(window->windowTitle(), QStringLiteral("Folder Map"));
            QCOMPARE(window->lblRoot->fullText(), q("15 Kilobytes " + w.path("data")));
            FolderMapView* map = window->picMap;
            const std::optional<std::size_t> b = tileOf(window, w.path("data/b"));
            const std::optional<std::size_t> c = tileOf(window, w.path("data/b/c"));
            QVERIFY(b && c);
            QCOMPARE(map->tileName(*b), q(w.path("data/b") + ", 5 Kilobytes"));
            QCOMPARE(map->tiles()[*c].depth, 2);
            QVERIFY(map->tileRect(*b).contains(map->tileRect(*c)));
            // The files directly in data, the largest, come first.
            QCOMPARE(map->tileName(0), q("Files in " + w.path("data") + ", 8 Kilobytes"));

            // Pointing at a rectangle tells its whole path and size.
            QHelpEvent pointing(
                QEvent::ToolTip, middleOf(window, *c), map->mapToGlobal(middleOf(window, *c)));
            QApplication::sendEvent(map, &pointing);
            QCOMPARE(QToolTip::text(), q(w.path("data/b/c") + ", 1 Kilobytes"));

            const QRect before = map->tileRect(*b);
            window->resize(window->width() + 200, window->height() + 100);
            QApplication::processEvents();
            QVERIFY(map->tileRect(*tileOf(window, w.path("data/b"))) != before);
        }));
        QCOMPARE(*w.treeWalks, 1);
        QCOMPARE(w.walked->list(), std::vector<std::string> { w.path("data") });
        QCOMPARE(w.measurements(), folderWalks);
    }

    void aClickSelectsTheFolderInTheMainWindowAndAddAddsItWithoutAWalk()
    {
        MapWindow w;
        const int folderWalks = w.measurements();
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            // A folder two levels down: its parent opens in the folder list.
            const std::size_t c = *tileOf(window, w.path("data/b/c"));
            QTest::mouseClick(window->picMap, Qt::LeftButton, {}, middleOf(window, c));
            QCOMPARE(window->picMap->selectedTile(), std::optional<std::size_t>(c));
            QCOMPARE(w.ui->dirListing->path(), w.path("data/b"));
            QCOMPARE(selectedInMainList(w), w.path("data/b/c"));
            QCOMPARE(w.ui->txtDirectory->text(), q("1 Kilobytes " + w.path("data/b/c")));
            QCOMPARE(window->lblChosen->fullText(), q(w.path("data/b/c") + ", 1 Kilobytes"));

            // One level down, in the folder now open: selected there.
            const std::size_t a = *tileOf(window, w.path("data/a"));
            QTest::mouseClick(window->picMap, Qt::LeftButton, {}, middleOf(window, a));
            QCOMPARE(selectedInMainList(w), w.path("data/a"));
            QCOMPARE(w.ui->txtDirectory->text(), q("2 Kilobytes " + w.path("data/a")));
            window->cmdAddToSummary->click();
        }));
        QVERIFY(w.ui->txtSummary->toPlainText().contains(q(w.path("data/a"))));
        QVERIFY(w.ui->txtSummary->toPlainText().contains(QStringLiteral("2 Kilobytes")));
        QCOMPARE(*w.treeWalks, 1);
        QCOMPARE(w.measurements(), folderWalks);
    }

    // The map counts what the summary counts, and so does the line a click shows.
    void inSizeOnDiskTheMapAndTheLineShowTheSpaceOnDisk()
    {
        MapWindow w;
        // The fixture's files are sparse: a file of real bytes gives a space on disk.
        std::ofstream(w.path("data/a/g"), std::ios::binary) << std::string(3000, 'x');
        w.ui->mnuSummarySizeOnDisk->trigger();
        const int folderWalks = w.measurements();
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            QVERIFY(window->lblRoot->fullText().contains(QStringLiteral(" Kilobytes on disk ")));
            QVERIFY(tileOf(window, w.path("data/a")));
            const std::size_t a = *tileOf(window, w.path("data/a"));
            QVERIFY(window->picMap->tileName(a).endsWith(QStringLiteral(" Kilobytes on disk")));
            QTest::mouseClick(window->picMap, Qt::LeftButton, {}, middleOf(window, a));
            const QString line = w.ui->txtDirectory->text();
            QVERIFY2(
                line.endsWith(QStringLiteral(" Kilobytes on disk ") + q(w.path("data/a"))), qPrintable(line));
            // The tile says the same size as the line.
            QVERIFY(window->picMap->tileName(a).startsWith(q(w.path("data/a")) + QStringLiteral(", ")
                + line.left(line.indexOf(QStringLiteral(" on disk")))));
        }));
        QCOMPARE(w.measurements(), folderWalks);
        QCOMPARE(*w.treeWalks, 1);
    }

    void doubleClickMapsTheFolderAndBackspaceGoesBackWithoutWalkingTwice()
    {
        MapWindow w;
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            FolderMapView* map = window->picMap;
            QTest::mouseDClick(map, Qt::LeftButton, {}, middleOf(window, *tileOf(window, w.path("data/b"))));
            QCOMPARE(map->root().path, w.path("data/b"));
            QVERIFY(tileOf(window, w.path("data/b/c")));
            QCOMPARE(map->tiles()[*tileOf(window, w.path("data/b/c"))].depth, 1);
            QVERIFY(window->cmdUp->isEnabled());

            map->setFocus();
            QTest::keyClick(map, Qt::Key_Backspace);
            QCOMPARE(map->root().path, w.path("data"));
            QTest::keyClick(map, Qt::Key_Backspace); // above the first map: walked now
            QCOMPARE(map->root().path, std::filesystem::canonical(w.tree.path().toStdString()).string());
            // On data's frame, outside the folders drawn inside it.
            QTest::mouseDClick(map, Qt::LeftButton, {},
                map->tileRect(*tileOf(window, w.path("data"))).topLeft() + QPoint(1, 1));
            QCOMPARE(map->root().path, w.path("data"));
        }));
        // data/b came from what data's walk kept, and only its check may have
        // walked it (in the background, so in any order); the folder above data was walked.
        std::vector<std::string> walked = w.walked->list();
        QCOMPARE(walked.front(), w.path("data"));
        std::erase(walked, w.path("data/b"));
        QCOMPARE(walked,
            (std::vector<std::string> {
                w.path("data"), std::filesystem::canonical(w.tree.path().toStdString()).string() }));
        QVERIFY(w.walked->list().size() <= 3);
    }

    void theArrowKeysMoveByPositionAndEnterMaps()
    {
        MapWindow w;
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            FolderMapView* map = window->picMap;
            window->resize(800, 600);
            QApplication::processEvents();
            map->setFocus();
            QTest::keyClick(map, Qt::Key_Right); // nothing chosen yet: the first, the largest
            QCOMPARE(map->selectedTile(), std::optional<std::size_t>(0));
            // From every tile of the top level, each arrow goes where tileInDirection says.
            const std::vector<MapTile>& tiles = map->tiles();
            const std::pair<Qt::Key, MapDirection> arrows[]
                = { { Qt::Key_Left, MapDirection::Left }, { Qt::Key_Right, MapDirection::Right },
                      { Qt::Key_Up, MapDirection::Up }, { Qt::Key_Down, MapDirection::Down } };
            bool moved = false;
            for (const auto& [key, direction] : arrows) {
                map->chooseTile(0);
                const std::optional<std::size_t> expected = tileInDirection(tiles, 0, direction);
                QTest::keyClick(map, key);
                QCOMPARE(*map->selectedTile(), expected.value_or(0));
                moved = moved || expected.has_value();
                if (expected)
                    QCOMPARE(selectedInMainList(w), window->folderOfTile(*expected).path);
            }
            QVERIFY(moved);
            // Page Down goes into the folder, Page Up back out.
            const std::size_t b = *tileOf(window, w.path("data/b"));
            map->chooseTile(b);
            QTest::keyClick(map, Qt::Key_PageDown);
            QCOMPARE(map->tiles()[*map->selectedTile()].depth, 2);
            QCOMPARE(enclosingTile(map->tiles(), *map->selectedTile()), std::optional<std::size_t>(b));
            QTest::keyClick(map, Qt::Key_PageUp);
            QCOMPARE(map->selectedTile(), std::optional<std::size_t>(b));
            QTest::keyClick(map, Qt::Key_PageUp); // the top level: nothing around it but the map
            QCOMPARE(map->selectedTile(), std::optional<std::size_t>(b));
            map->chooseTile(*tileOf(window, w.path("data/a")));
            QTest::keyClick(map, Qt::Key_Return);
            QCOMPARE(map->root().path, w.path("data/a"));
        }));
        // data/a came from what the first walk kept: at most its check walked it.
        QCOMPARE(w.walked->list().front(), w.path("data"));
        QVERIFY(*w.treeWalks <= 2);
    }

    // A name is known by its start: where it does not fit, its end goes, in
    // a folder's header above its folders and on a tile of its own alike.
    void aNameThatDoesNotFitIsCutAtItsEndAndItsToolTipKeepsTheWholePath()
    {
        MapWindow w;
        std::filesystem::create_directory(w.path("data/google-cloud-sdk"));
        std::ofstream(w.path("data/google-cloud-sdk/f"), std::ios::binary) << std::string(3000, 'x');
        std::filesystem::create_directories(w.path("data/x86_64-linux-gnu/lib"));
        std::ofstream(w.path("data/x86_64-linux-gnu/lib/f"), std::ios::binary) << std::string(6000, 'x');
        // The files of data itself take most of the map: the two tiles are small.
        std::filesystem::resize_file(w.path("data/big.bin"), 200000);
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            FolderMapView* map = window->picMap;
            for (const char* name : { "x86_64-linux-gnu", "google-cloud-sdk" }) {
                const QString whole = QString::fromLatin1(name);
                const std::string path = w.path("data/") + name;
                // Narrower and narrower, until the name no longer fits its tile.
                QString cut;
                for (int width = 900; width >= 200 && cut.isEmpty(); width -= 20) {
                    window->resize(width, width * 2 / 3);
                    QApplication::processEvents();
                    for (const QString& words : wordsDrawnBy(map)) {
                        if (words.contains(QChar(0x2026)) && words.startsWith(whole.left(2)))
                            cut = words;
                    }
                }
                QVERIFY2(!cut.isEmpty(), name);
                // The name's start, the ellipsis, and after it nothing of the
                // name: at most its size, in a header.
                const qsizetype ellipsis = cut.indexOf(QChar(0x2026));
                QVERIFY2(ellipsis >= 2 && whole.startsWith(cut.left(ellipsis)), qPrintable(cut));
                const QString after = cut.mid(ellipsis + 1);
                QVERIFY2(after.isEmpty() || after.startsWith(QStringLiteral("  ")), qPrintable(cut));

                // At its top left corner: its name's place, above its folders.
                const QPoint corner = map->tileRect(*tileOf(window, path)).topLeft() + QPoint(3, 3);
                QHelpEvent pointing(QEvent::ToolTip, corner, map->mapToGlobal(corner));
                QApplication::sendEvent(map, &pointing);
                QVERIFY2(QToolTip::text().startsWith(q(path + ", ")), qPrintable(QToolTip::text()));
            }
        }));
    }

    void aScreenReaderReadsTheMapAsAListOfPathsAndSizes()
    {
        MapWindow w;
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            FolderMapView* map = window->picMap;
            QAccessibleInterface* list = QAccessible::queryAccessibleInterface(map);
            QVERIFY(list);
            QCOMPARE(list->role(), QAccessible::List);
            QCOMPARE(list->text(QAccessible::Name), q("15 Kilobytes " + w.path("data")));
            QCOMPARE(list->childCount(), static_cast<int>(map->tiles().size()));
            QStringList names;
            for (int i = 0; i < list->childCount(); ++i) {
                QAccessibleInterface* item = list->child(i);
                QCOMPARE(item->role(), QAccessible::ListItem);
                QCOMPARE(list->indexOfChild(item), i);
                QCOMPARE(item->parent(), list);
                names << item->text(QAccessible::Name);
            }
            QCOMPARE(names.first(), q("Files in " + w.path("data") + ", 8 Kilobytes"));
            QVERIFY(names.contains(q(w.path("data/b") + ", 5 Kilobytes")));
            QVERIFY(names.contains(q(w.path("data/a") + ", 2 Kilobytes")));
            QVERIFY(names.contains(q(w.path("data/b/c") + ", 1 Kilobytes")));

            const std::size_t b = *tileOf(window, w.path("data/b"));
            map->chooseTile(b);
            QCOMPARE(list->focusChild(), list->child(static_cast<int>(b)));
            QVERIFY(list->child(static_cast<int>(b))->state().selected);
            const QRect onScreen = list->child(static_cast<int>(b))->rect();
            QCOMPARE(onScreen.size(), map->tileRect(b).size());
        }));
    }

    void anUnreadableFolderIsMarkedNotHidden()
    {
        MapWindow w;
        w.runner().setTreeEngine([this_tree = w.path("data")](const std::string& folder, int depth,
                                     const std::vector<std::string>& leftOut,
                                     platform::MeasureControl* control) {
            Result<TreeMeasurement> walked = platform::measureFolderTree(folder, depth, control, {}, leftOut);
            // As if b could not be opened: nothing of it counted.
            TreeMeasurement tree = walked.value();
            for (FolderTotal& total : tree.folders) {
                if (total.path == this_tree + "/b") {
                    tree.whole.size.length.value -= total.size.length.value;
                    total.size.length = 0;
                    total.size.onDisk = 0;
                    total.opened = false;
                }
            }
            std::erase_if(
                tree.folders, [&](const FolderTotal& total) { return total.path == this_tree + "/b/c"; });
            tree.whole.unreadableFolders = 1;
            tree.whole.firstUnreadable = this_tree + "/b";
            return Result<TreeMeasurement>(tree);
        });
        QVERIFY(w.whileMapping([&](frmFolderMap* window) {
            const std::optional<std::size_t> b = tileOf(window, w.path("data/b"));
            QVERIFY(b);
            QVERIFY(window->picMap->tileRect(*b).width() > 2);
            QCOMPARE(window->picMap->tileName(*b),
                q(w.path("data/b") + ", 0 Kilobytes, some folders could not be read"));
            QCOMPARE(window->lblChosen->fullText(),
                q("Size incomplete: 1 folder could not be read: " + w.path("data/b")));

            // a was read whole: Add asks nothing of b, which the last walk missed.
            QTest::mouseClick(
                window->picMap, Qt::LeftButton, {}, middleOf(window, *tileOf(window, w.path("data/a"))));
            QCOMPARE(w.ui->sbPanel1->fullText(), QString());
            window->cmdAddToSummary->click();
            QVERIFY(w.dialogs.questions.isEmpty());
            QVERIFY(w.ui->txtSummary->toPlainText().contains(q(w.path("data/a"))));

            // The map's root was not: Add asks, naming b.
            QTest::mouseClick(window->picMap, Qt::LeftButton, {}, middleOf(window, 0)); // the files of data
            QCOMPARE(w.ui->txtDirectory->text(), q("10 Kilobytes " + w.path("data")));
            w.dialogs.answer = false;
            window->cmdAddToSummary->click();
            QCOMPARE(w.dialogs.questions.size(), 1);
            QVERIFY(w.dialogs.questions.first().contains(q(w.path("data/b"))));
        }));
    }

    void aCancelledWalkOpensNoWindow()
    {
        MapWindow w;
        w.runner().setTreeEngine(treeEngineUntilCancelled());
        cancelTheProgressWindowWhenItShows(w.main.get());
        QVERIFY(!w.whileMapping([](frmFolderMap*) {}));
        QVERIFY(w.dialogs.messages.isEmpty());
    }
};

QTEST_MAIN(FolderMapTest)
#include "folder_map_test.moc"
