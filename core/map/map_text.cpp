// SPDX-License-Identifier: MIT
#include "core/map/map_text.h"

#include "core/summary/folder_size_line.h"
#include "core/text/display_text.h"
#include "core/units/size_text.h"

namespace dirvek {
namespace {

    std::string sizeText(std::uint64_t bytes, const MapTextStyle& style)
    {
        return formatSize(SizeSum { bytes, false }, style.unitIndex, style.format, style.measure);
    }

    // Trailing separators are dropped before the last name is cut, so "/usr/share/" gives "share".
    // A bare "/" is kept because one character always remains.
    std::string lastName(const std::string& path)
    {
        std::string_view name = path;
        while (name.size() > 1 && (name.back() == '/' || name.back() == '\\'))
            name.remove_suffix(1);
        const std::size_t slash = name.find_last_of("/\\");
        if (slash != std::string_view::npos && slash + 1 < name.size())
            name.remove_prefix(slash + 1);
        return shownPath(name);
    }

    std::string mergedWords(const MapTile& tile, const MapTextStyle& style)
    {
        // Only a count of exactly 1 takes the singular.
        return formatCount(tile.merged, style.format) + (tile.merged == 1 ? " folder" : " folders");
    }

} // namespace

std::string mapTileName(const MapTile& tile, const MapTextStyle& style)
{
    const std::string size = sizeText(tile.size, style);
    const std::string in = shownPath(tile.folder->path);
    // OwnFiles and Merged tiles return from inside the switch; only Folder tiles go on to the
    // plain path name.
    switch (tile.kind) {
    case MapTile::Kind::OwnFiles:
        return "Files in " + in + ", " + size;
    case MapTile::Kind::Merged:
        return formatCount(tile.merged, style.format)
            + (tile.merged == 1 ? " smaller folder in " : " smaller folders in ") + in + ", " + size;
    case MapTile::Kind::Folder:
        break;
    }
    std::string name = in + ", " + size;
    // Marks that the size covers only what could be read.
    if (tile.folder->unreadable)
        name += ", some folders could not be read";
    return name;
}

MapTileLabel mapTileLabel(const MapTile& tile, const MapTextStyle& style)
{
    std::string name;
    // These are shorter forms of mapTileName's: the folder's last name rather than its path, and
    // no mention of the enclosing folder.
    switch (tile.kind) {
    case MapTile::Kind::Folder:
        name = lastName(tile.folder->path);
        break;
    case MapTile::Kind::OwnFiles:
        name = "Files";
        break;
    case MapTile::Kind::Merged:
        name = mergedWords(tile, style);
        break;
    }
    return { std::move(name), sizeText(tile.size, style) };
}

std::string mapRootLine(const MapFolder& root, const MapTextStyle& style)
{
    // The same line as the folder size line, so the map and the summary word the root alike.
    return folderSizeLine(
        SizeSum { root.size, false }, style.unitIndex, root.path, style.format, style.measure);
}

} // namespace dirvek
