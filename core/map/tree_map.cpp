// SPDX-License-Identifier: MIT
#include "core/map/tree_map.h"

#include <algorithm>
#include <limits>
#include <span>

namespace dirvek {
namespace {

    // What takes a place in one folder's rectangle.
    struct Item {
        std::uint64_t size = 0;
        MapTile::Kind kind = MapTile::Kind::Folder;
        const MapFolder* folder = nullptr; // the folder itself, or for the others the one they lie in
        std::size_t merged = 0;
    };

    class Layout {
    public:
        Layout(int maxDepth, double inset, double minArea)
            : m_maxDepth(maxDepth)
            , m_inset(inset)
            , m_minArea(minArea)
        {
        }

        std::vector<MapTile> take() { return std::move(m_tiles); }

        void placeInside(const MapFolder& parent, const MapRect& rect, int depth)
        {
            if (rect.width <= 0 || rect.height <= 0)
                return;
            std::vector<Item> items = itemsOf(parent);
            double total = 0;
            for (const Item& item : items)
                total += static_cast<double>(item.size);
            if (total <= 0)
                return;
            const double scale = rect.area() / total;
            mergeTheTiny(items, parent, scale);
            squarify(items, rect, scale, depth);
        }

    private:
        static std::vector<Item> itemsOf(const MapFolder& parent)
        {
            std::vector<Item> items;
            items.reserve(parent.children.size() + 1);
            std::uint64_t inFolders = 0;
            for (const MapFolder& child : parent.children) {
                if (child.size == 0)
                    continue;
                items.push_back({ child.size, MapTile::Kind::Folder, &child, 0 });
                inFolders = inFolders > std::numeric_limits<std::uint64_t>::max() - child.size
                    ? std::numeric_limits<std::uint64_t>::max()
                    : inFolders + child.size;
            }
            // Folders that share hard links may together count more than
            // their parent: then no room is left for files of its own.
            if (parent.size > inFolders)
                items.push_back({ parent.size - inFolders, MapTile::Kind::OwnFiles, &parent, 0 });
            std::stable_sort(
                items.begin(), items.end(), [](const Item& a, const Item& b) { return a.size > b.size; });
            return items;
        }

        // The smallest items, each below minArea, become one.
        void mergeTheTiny(std::vector<Item>& items, const MapFolder& parent, double scale) const
        {
            std::size_t first = items.size();
            while (first > 0 && static_cast<double>(items[first - 1].size) * scale < m_minArea)
                --first;
            if (items.size() - first < 2)
                return;
            Item merged { 0, MapTile::Kind::Merged, &parent, 0 };
            for (std::size_t i = first; i < items.size(); ++i) {
                merged.size += items[i].size;
                if (items[i].kind == MapTile::Kind::Folder)
                    ++merged.merged;
            }
            items.resize(first);
            // Still among the smallest, though maybe larger than some: its
            // place in the order matters less than that it is one.
            items.push_back(merged);
        }

        // Rows of items along the shorter side of what is left of rect, each
        // row taking items while they make its rectangles no less square.
        void squarify(std::span<const Item> items, MapRect rect, double scale, int depth)
        {
            std::size_t next = 0;
            while (next < items.size()) {
                const double side = std::min(rect.width, rect.height);
                if (side <= 0)
                    return;
                std::size_t end = next;
                double rowArea = 0;
                double smallest = std::numeric_limits<double>::infinity();
                double largest = 0;
                double worst = std::numeric_limits<double>::infinity();
                for (; end < items.size(); ++end) {
                    const double area = static_cast<double>(items[end].size) * scale;
                    const double withIt = rowArea + area;
                    const double low = std::min(smallest, area);
                    const double high = std::max(largest, area);
                    const double ratio = std::max(
                        side * side * high / (withIt * withIt), withIt * withIt / (side * side * low));
                    if (end > next && ratio > worst)
                        break;
                    rowArea = withIt;
                    smallest = low;
                    largest = high;
                    worst = ratio;
                }
                const double thickness = rowArea / side;
                const bool column = rect.width >= rect.height; // the row stands along the height
                double along = column ? rect.y : rect.x;
                for (std::size_t i = next; i < end; ++i) {
                    const double length = static_cast<double>(items[i].size) * scale / thickness;
                    place(items[i],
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
                next = end;
            }
        }

        void place(const Item& item, const MapRect& rect, int depth)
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
            const MapRect inside { rect.x + m_inset, rect.y + m_inset, rect.width - 2 * m_inset,
                rect.height - 2 * m_inset };
            placeInside(*item.folder, inside, depth + 1);
        }

        const int m_maxDepth;
        const double m_inset;
        const double m_minArea;
        std::vector<MapTile> m_tiles;
    };

} // namespace

MapFolder mapFolderOf(const TreeMeasurement& tree, const std::string& rootPath, SizeMeasure measure)
{
    MapFolder root;
    root.path = rootPath;
    root.size = tree.whole.size(measure).value;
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
        folder.size = total.size(measure).value;
        folder.unreadable = !total.opened || total.unreadableFolders > 0;
        parent->children.push_back(std::move(folder));
        std::vector<std::size_t> here = chain.empty() ? std::vector<std::size_t> {} : chain.back();
        here.push_back(parent->children.size() - 1);
        chain.push_back(std::move(here));
    }
    return root;
}

std::vector<MapTile> layoutTreeMap(
    const MapFolder& root, const MapRect& area, int maxDepth, double inset, double minArea)
{
    Layout layout(maxDepth, inset, minArea);
    layout.placeInside(root, area, 1);
    return layout.take();
}

} // namespace dirvek
