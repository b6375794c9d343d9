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

#include <functional>
#include <map>
#include <optional>
#include <set>

namespace dirvek::ui {
namespace {

    // The walks of one Folder Map window, each folder walked at most once. A
    // folder whose levels an earlier walk kept is shown from them at once and
    // checked by a walk that runs while the map takes input.
    class MapWalks {
    public:
        // checked is told of a kept tree replaced by its check, or of a check
        // that failed.
        MapWalks(CommandContext& context, std::function<void(const std::string&)> checked)
            : m_context(context)
            , m_checked(std::move(checked))
        {
        }
        ~MapWalks()
        {
            // Its end would reach a window that has gone.
            if (m_checking && m_context.services.checking() == *m_checking)
                m_context.services.cancelCheck();
        }
        MapWalks(const MapWalks&) = delete;
        MapWalks& operator=(const MapWalks&) = delete;

        // The walk of path, made now unless made or kept before; nullptr when
        // it was cancelled or failed (the failure shown, with shownInstead
        // for a folder that did not answer).
        const TreeMeasurement* treeOf(const std::string& path, std::string_view shownInstead)
        {
            if (const auto known = m_walked.find(path); known != m_walked.end()) {
                if (!isChecked(path))
                    check(path);
                return &known->second;
            }
            if (std::optional<TreeMeasurement> kept
                = m_context.services.keptSizes().treeOf(path, kMapLevels)) {
                m_unchecked.insert(path);
                const TreeMeasurement* shown = &m_walked.emplace(path, std::move(*kept)).first->second;
                check(path);
                return shown;
            }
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

        // Whether path's tree was measured, not kept; unchecked, a folder
        // chosen in it has its size measured again.
        bool isChecked(const std::string& path) const { return !m_unchecked.contains(path); }
        // Why path's check failed, when it did.
        std::string checkFailure(const std::string& path) const
        {
            const auto failed = m_failures.find(path);
            return failed == m_failures.end() ? std::string() : failed->second;
        }

    private:
        void check(const std::string& path)
        {
            if (m_context.services.checking() == path)
                return;
            m_checking = path;
            m_context.services.startCheck(path, [this, path](Result<TreeMeasurement> walked) {
                m_checking.reset();
                if (!walked) {
                    m_failures[path] = walked.error().description;
                } else if (!walked.value().whole.cancelled) {
                    std::erase_if(walked.value().folders,
                        [](const FolderTotal& folder) { return folder.depth > kMapLevels; });
                    // In place: the window's pointer to the tree stays valid.
                    m_walked[path] = std::move(walked).value();
                    m_unchecked.erase(path);
                    m_failures.erase(path);
                }
                m_checked(path);
            });
        }

        CommandContext& m_context;
        std::function<void(const std::string&)> m_checked;
        std::map<std::string, TreeMeasurement> m_walked;
        std::set<std::string> m_unchecked;
        std::map<std::string, std::string> m_failures;
        std::optional<std::string> m_checking;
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
    std::function<void(const std::string&)> checked;
    MapWalks walks(context, [&checked](const std::string& path) { checked(path); });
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
        std::string note = incompleteSizeNote(measured.whole, style.format);
        if (const std::string failure = walks.checkFailure(path); !failure.empty())
            note = "Sizes kept from an earlier walk; they could not be checked: " + failure;
        else if (!walks.isChecked(path))
            note = "Sizes kept from an earlier walk; being checked ...";
        window.showMap(mapFolderOf(measured, path, style.measure), style, note, !above.empty());
    };
    checked = [&](const std::string& path) {
        if (path == root)
            show(path, *tree);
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
            // A kept size is never handed on as measured: the folder list checks it.
            view.selectMeasuredFolder(chosen, parent.toStdString(),
                walks.isChecked(root) ? measurementOfTreeFolder(*tree, root, chosen) : std::nullopt);
        });
    QObject::connect(&window, &frmFolderMap::folderOpened, &window,
        [&](const QString& path) { mapFolder(path.toStdString()); });
    QObject::connect(&window, &frmFolderMap::upRequested, &window, [&] { mapFolder(above); });
    QObject::connect(&window, &frmFolderMap::addRequested, &window, [&] { addToSummary(context); });
    window.showModal(view.owner());
}

} // namespace dirvek::ui
