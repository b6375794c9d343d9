// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// Files and folders a measurement leaves out, by pattern, as shells glob:
// "*" any run of characters within a name, "?" one character, "[abc]",
// "[a-z]" and "[!a-z]" (or "[^a-z]") one of a set or not of it, "\" before
// any of these the character itself.
// - A pattern without a "/" matches the name of a file or folder anywhere
//   ("*.log", "node_modules").
// - One with a "/" matches the whole path, name by name ("/srv/*/cache",
//   "/home/*/.cache"); a leading "/" changes nothing, since paths are
//   absolute. "**" as a whole name matches any number of folders, none
//   included ("/srv/**/tmp", "**/build/*.o"). On Windows "\" in a path
//   parts names as "/" does, so a pattern is written with "/" there too.
// Characters are UTF-8; a byte that starts no valid sequence is one
// character of its own. Matching is exact, case included.
class Exclusions {
public:
    // Where a walk stands in the path patterns: which names of which
    // patterns the path so far has matched. Empty when no pattern can match
    // anything below any more, which is nearly always.
    struct PathState {
        std::vector<std::uint32_t> positions; // pattern index << 16 | name index
        // Whether a pattern may end at the next name: only then need a file's
        // name be tried against the path patterns at all.
        bool nearEnd = false;

        bool operator==(const PathState&) const = default;
    };

    Exclusions() = default;

    // The patterns, each checked: fails (code 0, naming the pattern) for an
    // empty one, a "[" that is never closed or a "\" at the end.
    static Result<Exclusions> compile(const std::vector<std::string>& patterns);

    bool empty() const { return m_patterns.empty(); }
    const std::vector<std::string>& patterns() const { return m_patterns; }

    // The state at folder, an absolute path: its names fed to the path patterns.
    PathState stateAt(std::string_view folder) const;

    // Whether the entry named name, in a folder with state folder, is left
    // out; when it is not and next is given, *next is the state at the
    // entry (for a folder, to descend with).
    bool excludes(const PathState& folder, std::string_view name, PathState* next = nullptr) const;

    // Whether path is left out, itself or as an entry below a folder left
    // out, when a walk starts at the folder start (path lies below it).
    bool excludesBelow(std::string_view start, std::string_view path) const;

private:
    struct Glob; // one name's pattern, compiled

    bool nameExcluded(std::string_view name) const;
    // The state after the name, in a folder at folder; the state holds a
    // pattern matched whole, which excludes() tells.
    PathState advanced(const PathState& folder, std::string_view name) const;
    void addPosition(PathState& state, std::size_t pattern, std::size_t name) const;
    // Whether a pattern ends with name, from where folder stands.
    bool endsAt(const PathState& folder, std::string_view name) const;

    std::vector<std::string> m_patterns;
    // Patterns without "/", compiled, and by the last byte a name they match
    // must end with (the last list: those that may end with any), so that a
    // name is tried against few of them.
    std::vector<std::shared_ptr<const Glob>> m_nameGlobs;
    std::vector<std::vector<const Glob*>> m_nameGlobsByLastByte;
    void markNearEnd(PathState& state) const;
    // Patterns with "/": their names, "**" among them.
    std::vector<std::vector<std::shared_ptr<const Glob>>> m_paths;
    // Of each path pattern: the index past its last name that is not "**".
    std::vector<std::size_t> m_concreteEnds;
};

} // namespace dirvek
