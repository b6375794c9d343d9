// SPDX-License-Identifier: MIT
#include "ui/commands/folder_map_command.h"

#include "core/map/tree_map.h"
#include "core/measure/measurement_note.h"
#include "core/measure/no_answer.h"
#include "core/measure/tree_folder.h"
#include "core/summary/summary_document.h"
#include "ui/commands/main_view.h"
#include "ui/commands/summary_commands.h"
#include "ui/desktop/desktop_services.h"
#include "ui/desktop/error_box.h"
#include "ui/desktop/locale_facts.h"
#include "ui/qt_text.h"
#include "ui/windows/frm_folder_map.h"

#include <map>

namespace dirvek::ui {
namespace {

    // The walks of one Folder Map window, each folder walked at most once.
    class MapWalks {
    public:
        explicit MapWalks(CommandContext& context)
            : m_context(context)
        {
        }

        // The walk of path, made now unless made before; nullptr when it was
        // cancelled or failed (the failure shown, with shownInstead for a
        // folder that did not answer).
        const TreeMeasurement* treeOf(const std::string& path, std::string_view shownInstead)
        {
            if (const auto known = m_walked.find(path); known != m_walked.end())
                return &known->second;
            // A folder on a server that has gone away is told of at once, not walked.
            if (const Result<Done> answering = m_context.services.checkAnswering(path); !answering) {
                reportFolderFailure(answering.error(), path, shownInstead);
                return nullptr;
            }
            Result<TreeMeasurement> walked = m_context.services.measureTree(path, kMapLevels, {});
            if (!walked) {
                reportFolderFailure(walked.error(), path, shownInstead);
                return nullptr;
            }
            if (walked.value().whole.cancelled)
                return nullptr;
            return &m_walked.emplace(path, std::move(walked).value()).first->second;
        }

    private:
        CommandContext& m_context;
        std::map<std::string, TreeMeasurement> m_walked;
    };

    // The folder above path, as the folder list's chain of it shows, read
    // from the path alone; empty at a root.
    std::string folderAbove(const std::string& path)
    {
        const std::vector<std::string> chain = platform::unlistedFolder(path).chain;
        return chain.size() < 2 ? std::string() : chain[chain.size() - 2];
    }

} // namespace

void showFolderMap(CommandContext& context)
{
    MainView& view = context.view;
    std::string root = view.selectedFolder();
    if (root.empty())
        root = view.openFolderPath();
    MapWalks walks(context);
    const TreeMeasurement* tree = walks.treeOf(root, kNoFolderMap);
    if (!tree)
        return;

    frmFolderMap window(view.owner());
    std::string above;
    // By value: the path may be above's own, which this changes.
    const auto show = [&](const std::string path, const TreeMeasurement& measured) {
        root = path;
        tree = &measured;
        above = folderAbove(path);
        const SizeStyle& summary = context.document.style();
        const MapTextStyle style { summary.unitIndex, numberFormat(), summary.measure };
        window.showMap(mapFolderOf(measured, path, style.measure), style,
            incompleteSizeNote(measured.whole, style.format), !above.empty());
    };
    const auto mapFolder = [&](const std::string path) {
        if (path.empty() || path == root)
            return;
        if (const TreeMeasurement* measured = walks.treeOf(path, kFolderMapStays))
            show(path, *measured);
    };
    show(root, *tree);

    QObject::connect(
        &window, &frmFolderMap::folderChosen, &window, [&](const QString& path, const QString& parent) {
            const std::string chosen = path.toStdString();
            view.selectMeasuredFolder(
                chosen, parent.toStdString(), measurementOfTreeFolder(*tree, root, chosen));
        });
    QObject::connect(&window, &frmFolderMap::folderOpened, &window,
        [&](const QString& path) { mapFolder(path.toStdString()); });
    QObject::connect(&window, &frmFolderMap::upRequested, &window, [&] { mapFolder(above); });
    QObject::connect(&window, &frmFolderMap::addRequested, &window, [&] { addToSummary(context); });
    window.showModal(view.owner());
}

} // namespace dirvek::ui
