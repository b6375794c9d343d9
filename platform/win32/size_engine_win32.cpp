// SPDX-License-Identifier: MIT
#include "platform/engine/walk_start.h"

#include "platform/engine/folder_walker.h"
#include "platform/engine/left_out.h"
#include "platform/folder_list.h"
#include "platform/system_error.h"
#include "platform/win32/file_links_win32.h"
#include "platform/win32/folder_search.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <algorithm>
#include <atomic>
#include <cwchar>
#include <memory>
#include <optional>
#include <string_view>
#include <windows.h>

namespace dirvek::platform {

namespace {

    // Wide characters of names a worker reads at once: a few thousand entries
    // of a large folder, the whole of most folders.
    constexpr std::size_t nameBufferSize = 32 * 1024;

    // Reparse points are never entered, so the walk stays on the volume it
    // starts on: every folder of it is on this one.
    constexpr std::uint64_t walkedVolume = 1;

    bool isFolder(const FolderEntry& entry)
    {
        return (entry.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    bool isReparsePoint(const FolderEntry& entry)
    {
        return (entry.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    }

    // The walk's back end on Windows: each folder is read by its full path
    // with the \\?\ prefix (so depth is not limited by the 260-character
    // rule), and its entries carry the files' lengths and allocation sizes,
    // so a file costs no call of its own unless its links must be counted.
    // Junctions, symbolic links and every other folder that is a reparse
    // point are not entered; file symbolic links are not counted.
    class WindowsFolders {
    public:
        using Char = wchar_t;
        using ErrorCode = unsigned long;

        struct Root {
            std::wstring systemPath; // the measured folder as systemPath() spells it
            std::string path; // as the caller gave it, for progress and messages
            std::unique_ptr<FolderSearch> search; // its entries, the search started
            // A file of several hard links counts once (see file_links_win32.h
            // for what that costs).
            bool countLinks = false;
        };

        struct FolderState {
            std::unique_ptr<FolderSearch> search; // while the folder is read
            std::wstring systemPath; // while the folder is read, for its files
        };

        struct ReadBuffer {
            std::unique_ptr<wchar_t[]> names = std::make_unique_for_overwrite<wchar_t[]>(nameBufferSize);
        };

        struct FileEntry {
            const wchar_t* name;
            std::uint64_t size; // as the folder's entry gives it
            std::uint64_t allocated; // likewise
            bool asksLinks; // to be opened to learn whether it has several links
            std::int64_t modified; // likewise, seconds since 1970
        };

        using Folder = WalkFolder<WindowsFolders>;
        using Opened = FolderOpened<unsigned long>;
        static constexpr char separator = '\\';

        WindowsFolders(Root root, const std::atomic<bool>&)
            : m_rootSystemPath(std::move(root.systemPath))
            , m_rootPath(std::move(root.path))
            , m_rootSearch(std::move(root.search))
            , m_countLinks(root.countLinks)
        {
        }

        void startRoot(Folder& root)
        {
            root.name = m_rootSystemPath;
            root.device = walkedVolume;
            root.state.search = std::move(m_rootSearch);
            root.state.systemPath = m_rootSystemPath;
        }

        void subfolderQueued(Folder&) { }

        Opened open(Folder& folder)
        {
            folder.device = folder.parent->device;
            std::wstring path = joinedPath<std::wstring>(folder, L'\\');
            auto search = watched(&folder, [&] { return std::make_unique<FolderSearch>(path); });
            if (const unsigned long error = search->error(); error != 0)
                return { vanished(error) ? Opened::Outcome::vanished : Opened::Outcome::unreadable, error,
                    "opening folder" };
            folder.state.search = std::move(search);
            folder.state.systemPath = std::move(path);
            return {};
        }

        void skip(Folder&) { }

        EntriesRead<unsigned long> read(Folder& folder, WalkEntries<WindowsFolders>& entries)
        {
            entries.folders.clear();
            entries.files.clear();
            FolderSearch& search = *folder.state.search;
            wchar_t* const names = entries.buffer.names.get();
            std::size_t used = 0;
            const auto keep = [&](std::wstring_view name) {
                wchar_t* const kept = names + used;
                std::wmemcpy(kept, name.data(), name.size());
                kept[name.size()] = L'\0';
                used += name.size() + 1;
                return kept;
            };
            // The search hands out entries it fetched in large batches: one
            // watched call takes as many as the buffer surely holds.
            const bool more = watched(&folder, [&] {
                while (used + MAX_PATH <= nameBufferSize) {
                    if (!search.next())
                        return false;
                    const FolderEntry& entry = search.entry();
                    if (isFolder(entry)) {
                        if (!isReparsePoint(entry))
                            entries.folders.push_back(keep(entry.name));
                        continue;
                    }
                    // A symbolic link (or any other name-surrogate reparse point) is a
                    // name for another file, which is counted where it lives, if below
                    // at all. Other reparse points (deduplicated or cloud files) hold
                    // data of their own.
                    if (isReparsePoint(entry) && IsReparseTagNameSurrogate(entry.reparseTag))
                        continue;
                    const bool takesRoom = entry.size > 0 || entry.allocated > 0;
                    entries.files.push_back({ keep(entry.name), entry.size, entry.allocated,
                        m_countLinks && takesRoom && !isReparsePoint(entry), entry.modified });
                }
                return true;
            });
            return { !more, search.error() };
        }

        FileStat<unsigned long> stat(const Folder& folder, const FileEntry& file)
        {
            using Kind = FileStat<unsigned long>::Kind;
            if (file.asksLinks) {
                std::wstring path = folder.state.systemPath;
                if (path.back() != L'\\')
                    path += L'\\';
                path += file.name;
                // A file that cannot be opened to ask (one the system keeps open
                // for itself, such as the paging file) counts by its entry alone.
                if (const std::optional<LinkedFile> linked
                    = watched(&folder, [&] { return linkedFile(path); }))
                    return { Kind::file,
                        { .size = linked->size,
                            .allocated = linked->allocated,
                            .severalLinks = true,
                            .device = linked->volume,
                            .inode = linked->index,
                            .modified = file.modified },
                        0 };
            }
            return { Kind::file,
                { .size = file.size, .allocated = file.allocated, .modified = file.modified }, 0 };
        }

        void close(Folder& folder) { folder.state = {}; }

        std::string pathOf(const Folder& folder) const
        {
            std::vector<const Folder*> chain;
            for (const Folder* step = &folder; step->parent; step = step->parent.get())
                chain.push_back(step);
            std::string path = m_rootPath;
            for (auto step = chain.rbegin(); step != chain.rend(); ++step)
                path = childPath(path, toUtf8((*step)->name));
            return path;
        }

        static std::string narrowName(const wchar_t* name) { return toUtf8(name); }

        static bool vanished(unsigned long error)
        {
            // ERROR_DIRECTORY: the folder was replaced by a file since its parent was read.
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY;
        }

        static Error describe(unsigned long error, std::string_view operation, std::string_view path)
        {
            return windowsError(error, operation, path);
        }

    private:
        const std::wstring m_rootSystemPath;
        const std::string m_rootPath;
        std::unique_ptr<FolderSearch> m_rootSearch; // until the walk starts
        const bool m_countLinks;
    };

    // The measured folder, opened before the walk.
    struct OpenedRoot {
        std::unique_ptr<FolderSearch> search;
        bool countLinks = false;
    };

    // '\' and '/' both separate names on Windows; the left-out folders compare
    // names between '/'. Names themselves can hold neither.
    std::string withSlashes(std::string path)
    {
        std::replace(path.begin(), path.end(), '\\', '/');
        return path;
    }

} // namespace

Result<Measurement> walkFolder(const std::string& path, MeasureControl& control, const EngineOptions& options,
    const WalkRequest& request)
{
    const std::wstring systemRoot = systemPath(path);
    if (systemRoot.empty())
        return lastWindowsError("opening folder", path);
    Result<OpenedRoot> opened = openMeasuredFolder<OpenedRoot>(path, control, options,
        [path, systemRoot]() -> Result<OpenedRoot> {
            // The measured folder itself must open; a folder below that does
            // not is counted as unreadable instead.
            auto search = std::make_unique<FolderSearch>(systemRoot);
            if (search->error() != 0)
                return windowsError(search->error(), "opening folder", path);
            // Reparse points are never entered, so the walk stays on the volume
            // it starts on and one answer holds for all of it.
            return OpenedRoot { std::move(search), volumeHasHardLinks(systemRoot) };
        },
        {});
    if (!opened)
        return notOpened(opened.error());

    std::vector<std::string> leftOut;
    if (request.leftOut) {
        for (const std::string& folder : *request.leftOut)
            leftOut.push_back(withSlashes(folder));
    }
    // The root made absolute too, for left-out folders spelled from there.
    const LeftOutFolders leftOutFolders(withSlashes(path),
        leftOut.empty() ? std::string() : withSlashes(toUtf8(withoutPrefix(systemRoot))), leftOut);
    const WalkTree tree { request.depth, request.tracked, leftOutFolders.root(),
        options.exclusions && !options.exclusions->empty() ? options.exclusions.get() : nullptr,
        options.largestFiles, options.largestBy };

    WindowsFolders::Root root { systemRoot, path, std::move(opened.value().search), opened->countLinks };
    const auto walker = std::make_shared<FolderWalker<WindowsFolders>>(
        std::move(root), control, wantedThreads(options), tree, options.stallTimeout);
    return walker->run();
}

} // namespace dirvek::platform
