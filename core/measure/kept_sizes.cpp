// SPDX-License-Identifier: MIT
#include "core/measure/kept_sizes.h"

#include <algorithm>
#include <functional>
#include <limits>

namespace dirvek {

namespace {

    enum Flag : std::uint16_t {
        kHasSize = 1 << 0,
        kNotOpened = 1 << 1, // listed by a walk that could not open it
        kSubtreeKept = 1 << 2,
        kDead = 1 << 3,
        kLengthMoreThan = 1 << 4,
        kOnDiskMoreThan = 1 << 5,
        kLostChild = 1 << 6, // only during a rebuild
    };

    // The non-empty components of a path, in order.
    class Components {
    public:
        Components(std::string_view path, std::string_view separators)
            : m_path(path)
            , m_separators(separators)
        {
        }

        bool next(std::string_view& component)
        {
            const std::size_t start = m_path.find_first_not_of(m_separators, m_at);
            if (start == std::string_view::npos)
                return false;
            const std::size_t end = std::min(m_path.find_first_of(m_separators, start), m_path.size());
            component = m_path.substr(start, end - start);
            m_at = end;
            return true;
        }

    private:
        std::string_view m_path;
        std::string_view m_separators;
        std::size_t m_at = 0;
    };

    std::string_view lastComponent(std::string_view path, std::string_view separators)
    {
        const std::size_t end = path.find_last_not_of(separators);
        if (end == std::string_view::npos)
            return {};
        const std::size_t before = path.find_last_of(separators, end);
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        return path.substr(start, end + 1 - start);
    }

    std::uint32_t saturated(std::uint64_t count)
    {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(count, 0xFFFFFFFF));
    }

} // namespace

KeptSizes::KeptSizes(std::string_view separators, std::size_t memoryLimit)
    : m_separators(separators.empty() ? std::string_view("/") : separators)
    , m_memoryLimit(memoryLimit)
{
    static_assert(sizeof(Node) <= 48, "a folder's record is what a million folders cost");
    m_nodes.emplace_back();
}

std::uint32_t KeptSizes::nextStamp()
{
    // Four billion looks later the counter would wrap and make the newest
    // folders look oldest; forgetting the order once is the lesser harm.
    if (m_stamp == std::numeric_limits<std::uint32_t>::max()) {
        for (Node& node : m_nodes)
            node.seen = node.wholeSeen = 1;
        m_stamp = 1;
    }
    return ++m_stamp;
}

std::string_view KeptSizes::nameOf(const Node& node) const
{
    return { m_names.data() + node.nameOffset, node.nameLength };
}

std::uint32_t KeptSizes::childNamed(std::uint32_t parent, std::string_view name) const
{
    for (std::uint32_t child = m_nodes[parent].firstChild; child != kNone;
         child = m_nodes[child].nextSibling) {
        if (nameOf(m_nodes[child]) == name)
            return child;
    }
    return kNone;
}

std::uint32_t KeptSizes::lookup(std::string_view path) const
{
    if (path.empty())
        return kNone;
    std::uint32_t at = 0;
    Components components(path, m_separators);
    std::string_view name;
    while (at != kNone && components.next(name))
        at = childNamed(at, name);
    return at;
}

// The caller has made room (makeRoomFor), so that nothing here throws
// halfway through a keep().
std::uint32_t KeptSizes::append(std::uint32_t parent, std::string_view name, std::uint32_t stamp)
{
    Node node;
    node.parent = parent;
    node.nameOffset = static_cast<std::uint32_t>(m_names.size());
    node.nameLength = static_cast<std::uint16_t>(name.size());
    node.seen = node.wholeSeen = stamp;
    m_names.insert(m_names.end(), name.begin(), name.end());
    const auto index = static_cast<std::uint32_t>(m_nodes.size());
    m_nodes.push_back(node);
    return index;
}

std::uint32_t KeptSizes::findOrCreate(std::string_view path, std::uint32_t stamp)
{
    std::uint32_t at = 0;
    Components components(path, m_separators);
    std::string_view name;
    while (components.next(name)) {
        std::uint32_t child = childNamed(at, name);
        if (child == kNone) {
            // A folder its parent's walk did not meet: that walk's tree no
            // longer stands for the parent's subtree.
            markNotWhole(at);
            child = append(at, name, stamp);
            std::uint32_t* link = &m_nodes[at].firstChild;
            while (*link != kNone)
                link = &m_nodes[*link].nextSibling;
            *link = child;
        }
        at = child;
    }
    return at;
}

void KeptSizes::see(std::uint32_t node, std::uint32_t stamp)
{
    m_nodes[node].wholeSeen = stamp;
    for (std::uint32_t at = node; at != kNone; at = m_nodes[at].parent)
        m_nodes[at].seen = stamp;
}

void KeptSizes::markNotWhole(std::uint32_t node)
{
    for (std::uint32_t at = node; at != kNone; at = m_nodes[at].parent)
        m_nodes[at].flags &= ~kSubtreeKept;
}

// Marks top and everything below it dead; the caller unlinks top. Walks by
// the links themselves, so a deep tree needs no stack.
void KeptSizes::kill(std::uint32_t top)
{
    std::uint32_t at = top;
    while (true) {
        Node& node = m_nodes[at];
        node.flags |= kDead;
        ++m_deadNodes;
        m_deadNameBytes += node.nameLength;
        if (node.flags & (kHasSize | kNotOpened))
            --m_listed;
        if (node.firstChild != kNone) {
            at = node.firstChild;
            continue;
        }
        while (at != top && m_nodes[at].nextSibling == kNone)
            at = m_nodes[at].parent;
        if (at == top)
            return;
        at = m_nodes[at].nextSibling;
    }
}

void KeptSizes::killChildren(std::uint32_t node)
{
    for (std::uint32_t child = m_nodes[node].firstChild; child != kNone; child = m_nodes[child].nextSibling)
        kill(child);
    m_nodes[node].firstChild = kNone;
}

// Grows by half at a time, as vectors do, but not past what the memory limit
// leaves: growing past it would only make the next keep() drop folders.
void KeptSizes::makeRoomFor(std::size_t nodes, std::size_t nameBytes)
{
    const std::size_t namesTaken = m_names.capacity();
    const std::size_t nodesTaken = m_nodes.capacity() * sizeof(Node);
    const std::size_t nodesRoom
        = m_memoryLimit > namesTaken ? (m_memoryLimit - namesTaken) / sizeof(Node) : 0;
    const std::size_t namesRoom = m_memoryLimit > nodesTaken ? m_memoryLimit - nodesTaken : 0;
    const auto grow = [](auto& vector, std::size_t more, std::size_t room) {
        const std::size_t needed = vector.size() + more;
        if (needed <= vector.capacity())
            return;
        vector.reserve(std::max(needed, std::min(vector.capacity() + vector.capacity() / 2, room)));
    };
    grow(m_nodes, nodes, nodesRoom);
    grow(m_names, nameBytes, namesRoom);
}

void KeptSizes::keep(const std::string& rootPath, const TreeMeasurement& tree)
{
    const std::uint32_t stamp = nextStamp();
    if (tree.whole.cancelled || rootPath.empty())
        return;

    std::size_t newNodes = tree.folders.size();
    std::size_t newNameBytes = 0;
    {
        Components components(rootPath, m_separators);
        std::string_view name;
        while (components.next(name)) {
            // No file system has names this long; such a path cannot be kept.
            if (name.size() > std::numeric_limits<std::uint16_t>::max())
                return;
            ++newNodes;
            newNameBytes += name.size();
        }
    }
    for (const FolderTotal& folder : tree.folders)
        newNameBytes += lastComponent(folder.path, m_separators).size();
    if (m_nodes.size() + newNodes >= kNone
        || m_names.size() + newNameBytes > std::numeric_limits<std::uint32_t>::max()) {
        // Far past any memory limit: what was kept below is out of date, and
        // this walk cannot take its place.
        drop(rootPath);
        return;
    }
    makeRoomFor(newNodes, newNameBytes);

    const std::uint32_t root = findOrCreate(rootPath, stamp);
    killChildren(root);
    const auto setFolder
        = [this](std::uint32_t index, const SizePair& size, std::uint64_t unreadable, bool opened) {
              Node& node = m_nodes[index];
              if (!(node.flags & (kHasSize | kNotOpened)))
                  ++m_listed;
              node.flags &= ~(kHasSize | kNotOpened | kSubtreeKept | kLengthMoreThan | kOnDiskMoreThan);
              if (!opened) {
                  // Its size is 0 and nothing below it was listed: unknown, not empty.
                  node.flags |= kNotOpened;
                  node.length = node.onDisk = 0;
                  node.unreadableFolders = 0;
                  return;
              }
              node.flags |= kHasSize | kSubtreeKept;
              if (size.length.moreThan)
                  node.flags |= kLengthMoreThan;
              if (size.onDisk.moreThan)
                  node.flags |= kOnDiskMoreThan;
              node.length = size.length.value;
              node.onDisk = size.onDisk.value;
              node.unreadableFolders = saturated(unreadable);
          };
    setFolder(root, tree.whole.size, tree.whole.unreadableFolders, true);

    // The folders come depth first, so a folder's parent is the last one met
    // a level above it; each parent's last child is where the next one links.
    struct Open {
        std::uint32_t node;
        std::uint32_t lastChild;
    };
    std::vector<Open> open { { root, kNone } };
    for (const FolderTotal& folder : tree.folders) {
        const std::string_view name = lastComponent(folder.path, m_separators);
        const auto depth = static_cast<std::size_t>(std::max(folder.depth, 0));
        if (depth == 0 || depth > open.size()) {
            // Out of order, or below a folder left out: no parent to hang it on.
            markNotWhole(open.back().node);
            continue;
        }
        open.resize(depth);
        const std::uint32_t parent = open.back().node;
        if (name.empty() || name.size() > std::numeric_limits<std::uint16_t>::max()
            || (m_nodes[parent].flags & kNotOpened)) {
            markNotWhole(parent);
            continue;
        }
        const std::uint32_t index = append(parent, name, stamp);
        setFolder(index, folder.size, folder.unreadableFolders, folder.opened);
        std::uint32_t& lastChild = open.back().lastChild;
        (lastChild == kNone ? m_nodes[parent].firstChild : m_nodes[lastChild].nextSibling) = index;
        lastChild = index;
        open.push_back({ index, kNone });
    }
    see(root, stamp);
    compactIfDue();
}

std::optional<KeptSize> KeptSizes::find(const std::string& path)
{
    const std::uint32_t stamp = nextStamp();
    const std::uint32_t index = lookup(path);
    if (index == kNone)
        return std::nullopt;
    see(index, stamp);
    const Node& node = m_nodes[index];
    if (!(node.flags & kHasSize))
        return std::nullopt;
    KeptSize kept;
    kept.size = { SizeSum(node.length, node.flags & kLengthMoreThan),
        SizeSum(node.onDisk, node.flags & kOnDiskMoreThan) };
    kept.unreadableFolders = node.unreadableFolders;
    kept.subtreeKept = node.flags & kSubtreeKept;
    return kept;
}

std::optional<TreeMeasurement> KeptSizes::treeOf(const std::string& path, int depth)
{
    const std::uint32_t stamp = nextStamp();
    const std::uint32_t index = lookup(path);
    if (index == kNone)
        return std::nullopt;
    see(index, stamp);
    const auto sizeOf = [](const Node& node) {
        return SizePair(SizeSum(node.length, node.flags & kLengthMoreThan),
            SizeSum(node.onDisk, node.flags & kOnDiskMoreThan));
    };
    const Node& top = m_nodes[index];
    if ((top.flags & (kHasSize | kSubtreeKept)) != (kHasSize | kSubtreeKept))
        return std::nullopt;

    TreeMeasurement tree;
    tree.whole.size = sizeOf(top);
    tree.whole.unreadableFolders = top.unreadableFolders;
    const char separator = m_separators.front();
    const auto join = [&](const std::string& parent, std::string_view name) {
        std::string joined = parent;
        if (joined.empty() || m_separators.find(joined.back()) == std::string::npos)
            joined += separator;
        joined += name;
        return joined;
    };
    // Depth first without recursion: each level's next child to list, and
    // where the parent's path is (npos: path itself).
    struct Level {
        std::uint32_t next;
        std::size_t parentAt;
    };
    std::vector<Level> levels;
    if (depth >= 1)
        levels.push_back({ top.firstChild, std::string::npos });
    while (!levels.empty()) {
        const Level level = levels.back();
        if (level.next == kNone) {
            levels.pop_back();
            continue;
        }
        const Node& node = m_nodes[level.next];
        levels.back().next = node.nextSibling;
        // A folder on the way to a later walk's root, never listed itself.
        if (!(node.flags & (kHasSize | kNotOpened)))
            return std::nullopt;
        FolderTotal folder;
        folder.path = join(
            level.parentAt == std::string::npos ? path : tree.folders[level.parentAt].path, nameOf(node));
        folder.depth = static_cast<int>(levels.size());
        folder.opened = !(node.flags & kNotOpened);
        folder.size = sizeOf(node);
        folder.unreadableFolders = node.unreadableFolders;
        tree.folders.push_back(std::move(folder));
        if (!(node.flags & kNotOpened) && static_cast<int>(levels.size()) < depth)
            levels.push_back({ node.firstChild, tree.folders.size() - 1 });
    }
    return tree;
}

void KeptSizes::drop(const std::string& path)
{
    const std::uint32_t index = lookup(path);
    if (index == kNone)
        return;
    if (index == 0) {
        killChildren(0);
        Node& top = m_nodes[0];
        if (top.flags & (kHasSize | kNotOpened))
            --m_listed;
        top.flags = 0;
        compactIfDue();
        return;
    }
    const std::uint32_t parent = m_nodes[index].parent;
    std::uint32_t* link = &m_nodes[parent].firstChild;
    while (*link != index)
        link = &m_nodes[*link].nextSibling;
    *link = m_nodes[index].nextSibling;
    kill(index);
    // The parent's kept tree was the walk's, which still had this folder.
    markNotWhole(parent);
    compactIfDue();
}

std::size_t KeptSizes::folders() const
{
    return m_listed;
}

std::size_t KeptSizes::memoryUsed() const
{
    return m_nodes.capacity() * sizeof(Node) + m_names.capacity();
}

void KeptSizes::compactIfDue()
{
    if (memoryUsed() > m_memoryLimit) {
        dropSeenLongestAgo();
        return;
    }
    const std::size_t liveNodes = m_nodes.size() - m_deadNodes;
    const std::size_t liveNameBytes = m_names.size() - m_deadNameBytes;
    if (m_deadNodes > liveNodes || m_deadNameBytes > liveNameBytes) {
        std::vector<std::uint32_t> marks(m_nodes.size());
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            marks[i] = (m_nodes[i].flags & kDead) ? kNone : 0;
        rebuild(marks);
    }
}

// Keeps the folders seen last, so that they take about three quarters of the
// limit: room for a few more walks before the next drop.
void KeptSizes::dropSeenLongestAgo()
{
    const std::size_t budget = m_memoryLimit / 4 * 3;
    const std::size_t count = m_nodes.size();
    std::size_t live = count - m_deadNodes;
    const std::size_t liveNameBytes = m_names.size() - m_deadNameBytes;
    std::size_t target = static_cast<std::size_t>(
        static_cast<double>(budget) / (sizeof(Node) + static_cast<double>(liveNameBytes) / live));
    if (target >= live) {
        // Only garbage and slack past the limit.
        std::vector<std::uint32_t> marks(count);
        for (std::size_t i = 0; i < count; ++i)
            marks[i] = (m_nodes[i].flags & kDead) ? kNone : 0;
        rebuild(marks);
        if (memoryUsed() <= m_memoryLimit)
            return;
        target = live - 1;
    }

    while (true) {
        // A folder's order: when it, or a folder above it as a whole, was seen
        // last; then the shallower first. A parent therefore always comes
        // before its children, and whatever prefix is kept hangs together.
        const std::size_t n = m_nodes.size();
        std::vector<std::uint64_t> order(n, 0);
        {
            std::vector<std::uint32_t> wholeSeenAbove(n, 0);
            std::vector<std::uint32_t> depth(n, 0);
            for (std::size_t i = 0; i < n; ++i) {
                const Node& node = m_nodes[i];
                if (node.flags & kDead)
                    continue;
                wholeSeenAbove[i] = node.wholeSeen;
                if (node.parent != kNone) {
                    wholeSeenAbove[i] = std::max(wholeSeenAbove[i], wholeSeenAbove[node.parent]);
                    depth[i] = depth[node.parent] + 1;
                }
                const std::uint64_t seen = std::max(node.seen, wholeSeenAbove[i]);
                order[i] = (seen << 32) | (0xFFFFFFFFu - depth[i]);
            }
        }
        target = std::max<std::size_t>(target, 1);
        std::uint64_t cut;
        {
            std::vector<std::uint64_t> liveOrder;
            liveOrder.reserve(live);
            for (std::size_t i = 0; i < n; ++i) {
                if (!(m_nodes[i].flags & kDead))
                    liveOrder.push_back(order[i]);
            }
            std::nth_element(liveOrder.begin(), liveOrder.begin() + static_cast<std::ptrdiff_t>(target - 1),
                liveOrder.end(), std::greater<>());
            cut = liveOrder[target - 1];
        }
        std::size_t above = 0;
        for (std::size_t i = 0; i < n; ++i) {
            if (!(m_nodes[i].flags & kDead) && order[i] > cut)
                ++above;
        }
        // Of the folders at the cut, the first ones: their parents all come
        // before the cut.
        std::size_t atCut = target - above;
        std::vector<std::uint32_t> marks(n, kNone);
        for (std::size_t i = 0; i < n; ++i) {
            if (m_nodes[i].flags & kDead)
                continue;
            if (order[i] > cut || i == 0)
                marks[i] = 0;
            else if (order[i] == cut && atCut > 0) {
                marks[i] = 0;
                --atCut;
            }
        }
        order = {};
        rebuild(marks);
        live = m_nodes.size();
        // Names longer than the average among the folders kept.
        if (memoryUsed() <= m_memoryLimit || live <= 1)
            return;
        target = std::min(live - 1,
            static_cast<std::size_t>(static_cast<double>(live) * budget / static_cast<double>(memoryUsed())));
    }
}

// Copies the records marked (any value but kNone) into vectors of their exact
// size, in the same order, so that parents stay before children and siblings
// in the order they were kept. A folder that loses a child here is no longer
// whole, and neither is any folder above it.
void KeptSizes::rebuild(std::vector<std::uint32_t>& keptMarks)
{
    std::vector<std::uint32_t>& newIndex = keptMarks;
    std::size_t count = 0;
    std::size_t nameBytes = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (newIndex[i] != kNone) {
            newIndex[i] = static_cast<std::uint32_t>(count++);
            nameBytes += m_nodes[i].nameLength;
        }
    }
    std::vector<Node> nodes;
    nodes.reserve(count);
    std::vector<char> names;
    names.reserve(nameBytes);
    const auto firstKept = [&](std::uint32_t from, bool& skipped) {
        while (from != kNone && newIndex[from] == kNone) {
            skipped = true;
            from = m_nodes[from].nextSibling;
        }
        return from == kNone ? kNone : newIndex[from];
    };
    std::size_t listed = 0;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        if (newIndex[i] == kNone)
            continue;
        const Node& old = m_nodes[i];
        Node node = old;
        node.nameOffset = static_cast<std::uint32_t>(names.size());
        const std::string_view name = nameOf(old);
        names.insert(names.end(), name.begin(), name.end());
        node.parent = old.parent == kNone ? kNone : newIndex[old.parent];
        bool lostChild = false;
        node.firstChild = firstKept(old.firstChild, lostChild);
        if (lostChild)
            node.flags |= kLostChild;
        bool lostSibling = false;
        node.nextSibling = firstKept(old.nextSibling, lostSibling);
        if (lostSibling)
            nodes[node.parent].flags |= kLostChild;
        if (node.flags & (kHasSize | kNotOpened))
            ++listed;
        nodes.push_back(node);
    }
    for (std::size_t i = nodes.size(); i-- > 0;) {
        Node& node = nodes[i];
        if (!(node.flags & kLostChild))
            continue;
        node.flags &= ~(kLostChild | kSubtreeKept);
        if (node.parent != kNone)
            nodes[node.parent].flags |= kLostChild;
    }
    m_nodes = std::move(nodes);
    m_names = std::move(names);
    m_deadNodes = 0;
    m_deadNameBytes = 0;
    m_listed = listed;
}

} // namespace dirvek
