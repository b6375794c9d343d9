// SPDX-License-Identifier: MIT
#include "core/measure/exclusions.h"

#include <algorithm>
#include <utility>

namespace dirvek {

namespace {

    // A character of a name: a code point, or for a byte that starts no
    // valid UTF-8 sequence a value past every code point.
    struct Character {
        // The code point, or 0x110000 plus the lead byte, so distinct bad bytes differ from each
        // other and from every real character.
        char32_t value;
        // The number of bytes consumed: 1 for a bad byte, so the scan moves on at the next byte.
        std::size_t length;
    };

    // For example, C3 A9: the lead C3 gives length 2 and value C3 & 0x1F = 3; then (3 << 6) | 0x29
    // = 0xE9.
    Character characterAt(std::string_view text, std::size_t at)
    {
        const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
        const unsigned char lead = byte(0);
        if (lead < 0x80)
            return { lead, 1 };
        // Continuation bytes, C0, C1 and leads above F4 get length 0 and are treated as bad.
        std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
        // A sequence cut off by the end of the text is bad too.
        if (length == 0 || at + length > text.size())
            return { 0x110000u + lead, 1 };
        char32_t value = lead & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i) {
            if ((byte(i) & 0xC0) != 0x80)
                return { 0x110000u + lead, 1 };
            value = (value << 6) | (byte(i) & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are no characters.
        constexpr char32_t kSmallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        // For example, E0 80 80 decodes to 0, below the 0x800 a three-byte form needs, so it is
        // rejected.
        if (value < kSmallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return { 0x110000u + lead, 1 };
        return { value, length };
    }

    Error patternError(const std::string& pattern, const std::string& why)
    {
        return Error { 0, "the pattern \"" + pattern + "\" " + why };
    }

    // The names of a path or of a pattern with "/", empty ones (a leading
    // "/", "//") left out; "\" parts names too where it does in paths.
    std::vector<std::string_view> namesOf(std::string_view path, bool backslashParts)
    {
        std::vector<std::string_view> names;
        const std::string_view separators = backslashParts ? "/\\" : "/";
        // Scanning up to one past the end catches the last name; the check on end > start drops
        // the empty names.
        for (std::size_t start = 0; start <= path.size();) {
            std::size_t end = path.find_first_of(separators, start);
            if (end == std::string_view::npos)
                end = path.size();
            if (end > start)
                names.push_back(path.substr(start, end - start));
            start = end + 1;
        }
        return names;
    }

    // A Windows path starts with a drive ("C:") or a share ("\\server"): "\" parts its names.
    bool windowsPath(std::string_view path)
    {
        // Only the ':' in second place is checked, not the character before it.
        return path.starts_with("\\\\") || (path.size() >= 2 && path[1] == ':');
    }

} // namespace

// One name's pattern: literal runs, "?", "*" and sets, in order.
struct Exclusions::Glob {
    enum class Kind { Literal, One, Star, Set };
    struct Token {
        Kind kind = Kind::Literal;
        std::string text; // a literal's
        // Each range runs from first to last; a single character is a range whose first equals its
        // last.
        std::vector<std::pair<char32_t, char32_t>> ranges; // a set's, first to last
        bool negated = false; // a set's
    };
    std::vector<Token> tokens;
    // Set only for a whole "**" name; "a**" stays an ordinary star glob.
    bool anyFolders = false; // "**" as a whole name in a path pattern

    // What it may match, written out; fails for a set never closed or a "\" at the end.
    static Result<Glob> parse(std::string_view text, const std::string& pattern)
    {
        Glob glob;
        // Adjacent literal text joins the last Literal token, so "abc" stays one token, as the
        // Exact shape needs.
        const auto literal = [&glob](std::string_view characters) {
            if (glob.tokens.empty() || glob.tokens.back().kind != Kind::Literal)
                glob.tokens.push_back({ Kind::Literal, {}, {}, false });
            glob.tokens.back().text += characters;
        };
        for (std::size_t at = 0; at < text.size();) {
            const char c = text[at];
            // A backslash escapes the whole next character, multi-byte ones included.
            if (c == '\\') {
                if (at + 1 == text.size())
                    return patternError(pattern, "ends with \"\\\"");
                const Character escaped = characterAt(text, at + 1);
                literal(text.substr(at + 1, escaped.length));
                at += 1 + escaped.length;
            } else if (c == '*') {
                // Consecutive stars collapse into one, so "**" within a name matches as "*" does.
                if (glob.tokens.empty() || glob.tokens.back().kind != Kind::Star)
                    glob.tokens.push_back({ Kind::Star, {}, {}, false });
                ++at;
            } else if (c == '?') {
                glob.tokens.push_back({ Kind::One, {}, {}, false });
                ++at;
            } else if (c == '[') {
                Token set { Kind::Set, {}, {}, false };
                std::size_t i = at + 1;
                if (i < text.size() && (text[i] == '!' || text[i] == '^')) {
                    set.negated = true;
                    ++i;
                }
                bool first = true;
                for (;; first = false) {
                    if (i >= text.size())
                        return patternError(pattern, "has a \"[\" that is never closed");
                    // A "]" right after "[" or "[!" is a member rather than the close: "[]a]"
                    // holds "]" and "a".
                    if (text[i] == ']' && !first)
                        break;
                    // A backslash at the very end of the text is taken as a member itself.
                    if (text[i] == '\\' && i + 1 < text.size())
                        ++i;
                    const Character low = characterAt(text, i);
                    i += low.length;
                    char32_t high = low.value;
                    // A "-" just before "]" is a literal member: "[a-]" holds "a" and "-".
                    if (i + 1 < text.size() && text[i] == '-' && text[i + 1] != ']') {
                        const Character last = characterAt(text, i + 1);
                        high = last.value;
                        i += 1 + last.length;
                    }
                    set.ranges.emplace_back(low.value, high);
                }
                glob.tokens.push_back(std::move(set));
                // The +1 steps past the closing "]".
                at = i + 1;
            } else {
                const Character character = characterAt(text, at);
                literal(text.substr(at, character.length));
                at += character.length;
            }
        }
        glob.findShape();
        return glob;
    }

    bool literalOnly() const { return tokens.size() == 1 && tokens.front().kind == Kind::Literal; }

    // The usual shapes, matched without the general walk: "node_modules",
    // "*.log", "core.*", "*".
    enum class Shape { Exact, Suffix, Prefix, Anything, General };
    Shape shape = Shape::General;

    void findShape()
    {
        // Any other token sequence, even a single "?" or set, stays General.
        if (literalOnly())
            shape = Shape::Exact;
        else if (tokens.size() == 1 && tokens[0].kind == Kind::Star)
            shape = Shape::Anything;
        else if (tokens.size() == 2 && tokens[0].kind == Kind::Star && tokens[1].kind == Kind::Literal)
            shape = Shape::Suffix;
        else if (tokens.size() == 2 && tokens[0].kind == Kind::Literal && tokens[1].kind == Kind::Star)
            shape = Shape::Prefix;
    }

    // The length of what token matches at the start of name, or npos.
    static std::size_t matchedAt(const Token& token, std::string_view name, std::size_t at)
    {
        switch (token.kind) {
        case Kind::Literal:
            return name.compare(at, token.text.size(), token.text) == 0 ? token.text.size()
                                                                        : std::string_view::npos;
        case Kind::One:
            // "?" takes one whole character; a bad byte counts as one character.
            return characterAt(name, at).length;
        case Kind::Set: {
            const Character character = characterAt(name, at);
            const bool inSet = std::any_of(token.ranges.begin(), token.ranges.end(), [&](const auto& range) {
                return character.value >= range.first && character.value <= range.second;
            });
            // A negated set takes any character that lies outside all its ranges.
            return inSet != token.negated ? character.length : std::string_view::npos;
        }
        case Kind::Star:
            // Stars are handled by matches(), which never passes one here.
            break;
        }
        return std::string_view::npos;
    }

    bool matches(std::string_view name) const
    {
        switch (shape) {
        case Shape::Exact:
            return name == tokens[0].text;
        case Shape::Suffix:
            return name.ends_with(tokens[1].text);
        case Shape::Prefix:
            return name.starts_with(tokens[0].text);
        case Shape::Anything:
            return true;
        case Shape::General:
            break;
        }
        // Each "*" takes as little as it can, and one character more each
        // time what follows it fails: linear in most names.
        std::size_t token = 0;
        std::size_t at = 0;
        std::size_t starToken = std::string_view::npos;
        std::size_t starAt = 0;
        // For example, "*a?" against "bab": the star starts empty, and "a" fails on "b"; the star
        // then takes "b", "a" matches, "?" takes the last "b", and all tokens are used.
        while (at < name.size()) {
            if (token < tokens.size()) {
                if (tokens[token].kind == Kind::Star) {
                    starToken = token++;
                    starAt = at;
                    continue;
                }
                if (const std::size_t length = matchedAt(tokens[token], name, at);
                    length != std::string_view::npos) {
                    at += length;
                    ++token;
                    continue;
                }
            }
            // With no star before the failure, there is nothing to stretch.
            if (starToken == std::string_view::npos)
                return false;
            // The last star takes one more character, and the tokens after it are retried from
            // there.
            starAt += characterAt(name, starAt).length;
            at = starAt;
            token = starToken + 1;
        }
        // Trailing stars match the empty rest.
        while (token < tokens.size() && tokens[token].kind == Kind::Star)
            ++token;
        return token == tokens.size();
    }
};

// Patterns without "/" test each single name; patterns with "/" are split into name globs matched
// against successive folder names. Compiling fails on an empty pattern, a parse error, a pattern
// of only separators, or too many patterns or names.
Result<Exclusions> Exclusions::compile(const std::vector<std::string>& patterns)
{
    Exclusions exclusions;
    for (const std::string& pattern : patterns) {
        if (pattern.empty())
            return Error { 0, "a pattern is empty" };
        if (pattern.find('/') == std::string::npos) {
            Result<Glob> glob = Glob::parse(pattern, pattern);
            if (!glob)
                return glob.error();
            exclusions.m_nameGlobs.push_back(std::make_shared<const Glob>(std::move(*glob)));
        } else {
            std::vector<std::shared_ptr<const Glob>> names;
            for (const std::string_view name : namesOf(pattern, false)) {
                Result<Glob> glob = Glob::parse(name, pattern);
                if (!glob)
                    return glob.error();
                glob.value().anyFolders = name == "**";
                names.push_back(std::make_shared<const Glob>(std::move(*glob)));
            }
            if (names.empty())
                return Error { 0, "the pattern \"" + pattern + "\" names nothing" };
            std::size_t concrete = names.size();
            while (concrete > 0 && names[concrete - 1]->anyFolders)
                --concrete;
            exclusions.m_concreteEnds.push_back(concrete);
            // A position packs the pattern and name indexes into 16 bits each. The name index can
            // reach names.size(), so both counts are kept below 0xFFFF.
            if (exclusions.m_paths.size() >= 0xFFFF || names.size() >= 0xFFFF)
                return Error { 0, "too many patterns" };
            exclusions.m_paths.push_back(std::move(names));
        }
        exclusions.m_patterns.push_back(pattern);
    }
    // Bucket by the last byte of a trailing literal, or 256 for anything else. A glob ending in
    // literal text can match only names ending in that byte, so "*.log" is filed under 'g' and
    // "core.*" under 256.
    exclusions.m_nameGlobsByLastByte.resize(257);
    for (const std::shared_ptr<const Glob>& glob : exclusions.m_nameGlobs) {
        const Glob::Token& last = glob->tokens.back();
        const std::size_t bucket
            = last.kind == Glob::Kind::Literal ? static_cast<unsigned char>(last.text.back()) : 256;
        exclusions.m_nameGlobsByLastByte[bucket].push_back(glob.get());
    }
    return exclusions;
}

bool Exclusions::nameExcluded(std::string_view name) const
{
    const auto anyMatches = [name](const std::vector<const Glob*>& globs) {
        return std::any_of(
            globs.begin(), globs.end(), [name](const Glob* glob) { return glob->matches(name); });
    };
    // An empty name is tested against bucket 256 only.
    if (!name.empty() && anyMatches(m_nameGlobsByLastByte[static_cast<unsigned char>(name.back())]))
        return true;
    return anyMatches(m_nameGlobsByLastByte[256]);
}

namespace {

    constexpr std::uint32_t position(std::size_t pattern, std::size_t name)
    {
        // The pattern index goes in the high 16 bits, the name index in the low.
        return static_cast<std::uint32_t>(pattern << 16 | name);
    }
    constexpr std::size_t patternAt(std::uint32_t position)
    {
        return position >> 16;
    }
    constexpr std::size_t nameAt(std::uint32_t position)
    {
        return position & 0xFFFF;
    }

} // namespace

Exclusions::PathState Exclusions::stateAt(std::string_view folder) const
{
    // Every pattern at its first name; "**" may match no folder at all.
    PathState state;
    // Patterns are matched from the first name of folder, so a path pattern is anchored there, not
    // at the start folder.
    for (std::size_t pattern = 0; pattern < m_paths.size(); ++pattern)
        addPosition(state, pattern, 0);
    for (const std::string_view name : namesOf(folder, windowsPath(folder)))
        state = advanced(state, name);
    // nearEnd lets a file skip endsAt when no pattern is within one name of its end.
    markNearEnd(state);
    return state;
}

void Exclusions::markNearEnd(PathState& state) const
{
    state.nearEnd = std::any_of(state.positions.begin(), state.positions.end(), [this](std::uint32_t at) {
        const std::size_t pattern = patternAt(at);
        const std::size_t index = nameAt(at);
        // index + 1 reaching concrete means the next name could be the pattern's last concrete
        // one, or that only "**" remains.
        return index < m_paths[pattern].size() && index + 1 >= m_concreteEnds[pattern];
    });
}

void Exclusions::addPosition(PathState& state, std::size_t pattern, std::size_t name) const
{
    // And past every "**" that may match no folder from there.
    for (; name <= m_paths[pattern].size(); ++name) {
        const std::uint32_t at = position(pattern, name);
        if (std::find(state.positions.begin(), state.positions.end(), at) == state.positions.end())
            state.positions.push_back(at);
        if (name == m_paths[pattern].size() || !m_paths[pattern][name]->anyFolders)
            break;
    }
}

Exclusions::PathState Exclusions::advanced(const PathState& folder, std::string_view name) const
{
    PathState moved;
    // "**" keeps its place and may add the next: at most twice as many.
    moved.positions.reserve(folder.positions.size() * 2);
    for (const std::uint32_t at : folder.positions) {
        const std::size_t pattern = patternAt(at);
        const std::size_t index = nameAt(at);
        // A position already at the pattern's end was reported as excluded by excludes, so it is
        // dropped.
        if (index == m_paths[pattern].size())
            continue;
        const Glob& glob = *m_paths[pattern][index];
        if (glob.anyFolders)
            addPosition(moved, pattern, index);
        else if (glob.matches(name))
            addPosition(moved, pattern, index + 1);
    }
    return moved;
}

bool Exclusions::endsAt(const PathState& folder, std::string_view name) const
{
    // Whether name can be a pattern's last name from where the folder
    // stands; what follows it may only be "**", which matches no folder too.
    const auto restMatchesNothing
        = [this](std::size_t pattern, std::size_t from) { return from >= m_concreteEnds[pattern]; };
    for (const std::uint32_t at : folder.positions) {
        const std::size_t pattern = patternAt(at);
        const std::size_t index = nameAt(at);
        if (index == m_paths[pattern].size())
            continue;
        const Glob& glob = *m_paths[pattern][index];
        if (glob.anyFolders ? restMatchesNothing(pattern, index)
                            : glob.matches(name) && restMatchesNothing(pattern, index + 1))
            return true;
    }
    return false;
}

bool Exclusions::excludes(const PathState& folder, std::string_view name, PathState* next) const
{
    // Name patterns apply to files and folders alike, before any path state is looked at.
    if (!m_nameGlobs.empty() && nameExcluded(name))
        return true;
    // No path pattern can match below here any more; the empty state passed down lets descendants
    // skip the path work.
    if (folder.positions.empty()) {
        if (next)
            *next = PathState {};
        return false;
    }
    // A file has no state to descend with: nothing need be made for it.
    if (!next)
        return folder.nearEnd && endsAt(folder, name);
    PathState moved = advanced(folder, name);
    // Some pattern has used all its names, so this folder matches whole. addPosition has already
    // stepped over any trailing "**".
    const bool whole = std::any_of(moved.positions.begin(), moved.positions.end(),
        [this](std::uint32_t at) { return nameAt(at) == m_paths[patternAt(at)].size(); });
    if (whole)
        return true;
    markNearEnd(moved);
    *next = std::move(moved);
    return false;
}

bool Exclusions::excludesBelow(std::string_view start, std::string_view path) const
{
    // The cut below start is made by length alone, so path must begin with start. A path no longer
    // than start has no names below it.
    if (empty() || path.size() <= start.size())
        return false;
    PathState state = stateAt(start);
    // Every name below start, the last one included, is tested as a folder, each from the state
    // its parent left.
    for (const std::string_view name : namesOf(path.substr(start.size()), windowsPath(path))) {
        PathState next;
        if (excludes(state, name, &next))
            return true;
        state = std::move(next);
    }
    return false;
}

} // namespace dirvek
