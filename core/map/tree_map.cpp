// SPDX-License-Identifier: MIT
#include "core/map/tree_map.h"

#include "core/units/size_sum.h"

#include <algorithm>
#include <limits>

namespace dirvek {
namespace {

    using Item = TreeMapLayout::Item;

    bool largerFirst(const Item& a, const Item& b)
    {
        return a.weight > b.weight;
    }

    // Once, so that no layout of the map sorts again.
    void sortLargestFirst(MapFolder& folder)
    {
        std::stable_sort(folder.children.begin(), folder.children.end(),
            [](const MapFolder& a, const MapFolder& b) { return a.size > b.size; });
        for (MapFolder& child : folder.children)
            sortLargestFirst(child);
    }

} // namespace

const std::vector<MapTile>& TreeMapLayout::layout(
    const MapFolder& root, const MapRect& area, int maxDepth, double inset, double minArea, double header)
{
    m_header = header;
    m_maxDepth = maxDepth;
    m_inset = inset;
    m_minArea = minArea;
    m_tiles.clear();
    m_items.clear();
    placeInside(root, area, 1);
    return m_tiles;
}

void TreeMapLayout::placeInside(const MapFolder& parent, const MapRect& rect, int depth)
{
    if (rect.width <= 0 || rect.height <= 0)
        return;
    const std::size_t first = m_items.size();
    SizeSum inFolders;
    std::size_t unreadableEmpty = 0;
    for (const MapFolder& child : parent.children) {
        if (child.size == 0) {
            unreadableEmpty += child.unreadable ? 1 : 0;
            continue;
        }
        m_items.push_back({ child.size, static_cast<double>(child.size), MapTile::Kind::Folder, &child, 0 });
        inFolders += child.size;
    }
    const auto at
        = [this](std::size_t index) { return m_items.begin() + static_cast<std::ptrdiff_t>(index); };
    if (!std::is_sorted(at(first), m_items.end(), largerFirst))
        std::stable_sort(at(first), m_items.end(), largerFirst);

    // What is not in folders of their own goes after them, merged into their
    // order: the folders alone come sorted, and 100,000 of them sort slowly.
    const std::size_t others = m_items.size();
    // Folders that share hard links may together count more than their
    // parent: then no room is left for files of its own.
    if (parent.size > inFolders.value) {
        const std::uint64_t own = parent.size - inFolders.value;
        m_items.push_back({ own, static_cast<double>(own), MapTile::Kind::OwnFiles, &parent, 0 });
    }
    double total = 0;
    for (std::size_t i = first; i < m_items.size(); ++i)
        total += m_items[i].weight;
    // A folder that could not be read, of which nothing could be counted,
    // still shows, marked: a small place of its own.
    if (unreadableEmpty > 0) {
        // A hundredth of the room each, a tenth at most together: enough to
        // see and to point at, too little to crowd out what was counted.
        const double share = std::min(0.01, 0.1 / static_cast<double>(unreadableEmpty));
        const double weight = total > 0 ? total * share : 1;
        for (const MapFolder& child : parent.children) {
            if (child.size == 0 && child.unreadable)
                m_items.push_back({ 0, weight, MapTile::Kind::Folder, &child, 0 });
        }
        total += weight * static_cast<double>(unreadableEmpty);
    }
    std::inplace_merge(at(first), at(others), m_items.end(), largerFirst);
    if (m_items.size() == first)
        return;
    const double scale = rect.area() / total;

    // The smallest items, each below minArea, become one.
    std::size_t tiny = m_items.size();
    while (tiny > first && m_items[tiny - 1].weight * scale < m_minArea)
        --tiny;
    if (m_items.size() - tiny >= 2) {
        Item merged { 0, 0, MapTile::Kind::Merged, &parent, 0 };
        for (std::size_t i = tiny; i < m_items.size(); ++i) {
            merged.size = (SizeSum { merged.size } + m_items[i].size).value;
            merged.weight += m_items[i].weight;
            if (m_items[i].kind == MapTile::Kind::Folder)
                ++merged.merged;
        }
        m_items.resize(tiny);
        // Still among the smallest, though maybe larger than some: its place
        // in the order matters less than that it is one.
        m_items.push_back(merged);
    }

    squarify(first, m_items.size(), rect, scale, depth);
    m_items.resize(first);
}

// Rows of items along the shorter side of what is left of rect, each row
// taking items while they make its rectangles no less square. The items
// placed may push items of their own above end: indexes, not iterators.
void TreeMapLayout::squarify(std::size_t next, std::size_t end, MapRect rect, double scale, int depth)
{
    while (next < end) {
        const double side = std::min(rect.width, rect.height);
        if (side <= 0)
            return;
        std::size_t rowEnd = next;
        double rowArea = 0;
        double smallest = std::numeric_limits<double>::infinity();
        double largest = 0;
        double worst = std::numeric_limits<double>::infinity();
        for (; rowEnd < end; ++rowEnd) {
            const double area = m_items[rowEnd].weight * scale;
            const double withIt = rowArea + area;
            const double low = std::min(smallest, area);
            const double high = std::max(largest, area);
            const double ratio
                = std::max(side * side * high / (withIt * withIt), withIt * withIt / (side * side * low));
            if (rowEnd > next && ratio > worst)
                break;
            rowArea = withIt;
            smallest = low;
            largest = high;
            worst = ratio;
        }
        const double thickness = rowArea / side;
        const bool column = rect.width >= rect.height; // the row stands along the height
        double along = column ? rect.y : rect.x;
        for (std::size_t i = next; i < rowEnd; ++i) {
            const Item item = m_items[i];
            const double length = item.weight * scale / thickness;
            place(item,
                column ? MapRect { rect.x, along, thickness, length }
                       : MapRect { along, rect.y, length, thickness },
                depth);
            along += length;
        }
        if (column) {
            rect.x += thickness;
            rect.width = std::max(0.0, rect.width - thickness);
        } else {
            rect.y += thickness;
            rect.height = std::max(0.0, rect.height - thickness);
        }
        next = rowEnd;
    }
}

void TreeMapLayout::place(const Item& item, const MapRect& rect, int depth)
{
    MapTile tile;
    tile.kind = item.kind;
    tile.folder = item.folder;
    tile.rect = rect;
    tile.depth = depth;
    tile.size = item.size;
    tile.merged = item.merged;
    m_tiles.push_back(tile);
    if (item.kind != MapTile::Kind::Folder || depth >= m_maxDepth || item.folder->children.empty())
        return;
    const double top = m_header > m_inset && rect.height >= 3 * m_header ? m_header : m_inset;
    const MapRect inside { rect.x + m_inset, rect.y + top, rect.width - 2 * m_inset,
        rect.height - top - m_inset };
    placeInside(*item.folder, inside, depth + 1);
}

MapFolder mapFolderOf(const TreeMeasurement& tree, const std::string& rootPath, SizeMeasure measure)
{
    MapFolder root;
    root.path = rootPath;
    root.size = tree.whole.size.of(measure).value;
    root.unreadable = tree.whole.unreadableFolders > 0;
    // The folders come depth first: each one's parent is the last folder
    // met one level up. Indexes, not pointers, as the vectors grow.
    std::vector<std::vector<std::size_t>>
        chain; // the path of indexes from root to the last folder at each level
    for (const FolderTotal& total : tree.folders) {
        const auto level = static_cast<std::size_t>(std::max(total.depth, 1));
        if (level > chain.size() + 1)
            continue; // below a folder that is not listed: it cannot happen in a measurement
        chain.resize(level - 1);
        MapFolder* parent = &root;
        for (const std::size_t index : chain.empty() ? std::vector<std::size_t> {} : chain.back())
            parent = &parent->children[index];
        MapFolder folder;
        folder.path = total.path;
        folder.size = total.size.of(measure).value;
        folder.unreadable = !total.opened || total.unreadableFolders > 0;
        parent->children.push_back(std::move(folder));
        std::vector<std::size_t> here = chain.empty() ? std::vector<std::size_t> {} : chain.back();
        here.push_back(parent->children.size() - 1);
        chain.push_back(std::move(here));
    }
    sortLargestFirst(root);
    return root;
}

std::vector<MapTile> layoutTreeMap(
    const MapFolder& root, const MapRect& area, int maxDepth, double inset, double minArea, double header)
{
    TreeMapLayout layout;
    return layout.layout(root, area, maxDepth, inset, minArea, header);
}

} // namespace dirvek
