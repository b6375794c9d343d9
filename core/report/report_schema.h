// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <string_view>

// The names that dirvek-report writes and Dirvek reads back: the CSV columns,
// the JSON keys and the words of a comparison. Scripts read them by name, so
// a name, once written, never changes; a new one goes last.
namespace dirvek::schema {

// Shared by the report's CSV columns and its JSON entries.
inline constexpr std::string_view kPath = "path";
// A path that is not valid UTF-8 has its exact bytes here, in base64 (JSON only).
inline constexpr std::string_view kPathBytes = "path_bytes";
inline constexpr std::string_view kLevel = "level";
inline constexpr std::string_view kBytes = "bytes";
inline constexpr std::string_view kSize = "size";
inline constexpr std::string_view kComplete = "complete";
inline constexpr std::string_view kBytesOnDisk = "bytes_on_disk";
inline constexpr std::string_view kUnit = "unit";
inline constexpr std::string_view kMeasure = "measure";
inline constexpr std::string_view kFolder = "folder";
inline constexpr std::string_view kFolderBytes = "folder_bytes"; // JSON only, as kPathBytes
inline constexpr std::string_view kLevels = "levels";
inline constexpr std::string_view kThreshold = "threshold";
inline constexpr std::string_view kScope = "scope";
inline constexpr std::string_view kCreated = "created";
inline constexpr std::string_view kError = "error";
inline constexpr std::string_view kKind = "kind"; // kKindFolder or kKindFile
inline constexpr std::string_view kModified = "modified";
inline constexpr std::string_view kExcluded = "excluded";
inline constexpr std::string_view kKindFolder = "folder";
inline constexpr std::string_view kKindFile = "file";
// JSON only: a number past 64 bits.
inline constexpr std::string_view kMoreThan = "more_than";
inline constexpr std::string_view kMoreThanOnDisk = "more_than_on_disk";

// The report's CSV columns, in their order. The first six are those of the
// first reports, at the places scripts read them by.
inline constexpr std::array<std::string_view, 17> kReportColumns { kPath, kLevel, kBytes, kSize, kComplete,
    kBytesOnDisk, kUnit, kMeasure, kFolder, kLevels, kThreshold, kScope, kCreated, kError, kKind, kModified,
    kExcluded };

// The report's JSON object, besides kUnit, kMeasure, kLevels, kThreshold,
// kScope and kCreated.
inline constexpr std::string_view kFolders = "folders";
inline constexpr std::string_view kUnreadableFolders = "unreadable_folders";
inline constexpr std::string_view kFirstUnreadable = "first_unreadable";
inline constexpr std::string_view kNotOpened = "not_opened";
inline constexpr std::string_view kEntries = "entries";
inline constexpr std::string_view kLevelTotals = "level_totals";
inline constexpr std::string_view kLargestFiles = "largest_files";

// The values of kMeasure and kScope.
inline constexpr std::string_view kMeasureLength = "length";
inline constexpr std::string_view kMeasureDisk = "disk";

// A comparison's CSV columns, in their order, and its JSON keys.
inline constexpr std::string_view kStatus = "status";
inline constexpr std::string_view kEarlierBytes = "earlier_bytes";
inline constexpr std::string_view kLaterBytes = "later_bytes";
inline constexpr std::string_view kChangeBytes = "change_bytes";
inline constexpr std::string_view kComparedIn = "compared_in";
inline constexpr std::string_view kEarlierComplete = "earlier_complete";
inline constexpr std::string_view kLaterComplete = "later_complete";
inline constexpr std::array<std::string_view, 9> kComparisonColumns { kPath, kLevel, kStatus, kEarlierBytes,
    kLaterBytes, kChangeBytes, kComparedIn, kEarlierComplete, kLaterComplete };
inline constexpr std::string_view kChanges = "changes";

// The words of kStatus.
inline constexpr std::string_view kGrew = "grew";
inline constexpr std::string_view kShrank = "shrank";
inline constexpr std::string_view kUnchanged = "unchanged";
inline constexpr std::string_view kNew = "new";
inline constexpr std::string_view kGone = "gone";
// Not within the reach of one report (outside its levels, threshold or
// folders, or in a part of the tree it could not read): its size there is unknown.
inline constexpr std::string_view kEarlierUnknown = "earlier_unknown";
inline constexpr std::string_view kLaterUnknown = "later_unknown";

} // namespace dirvek::schema
