// SPDX-License-Identifier: MIT
#pragma once

#include "core/drives/drive.h"
#include "core/measure/measurement.h"
#include "core/units/number_format.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dirvek {

// What an Auto Summary pass walks and which folders it keeps, apart from the
// file system: the window measures, this decides.

// The scopes, numbered as intAutoScope holds them.
enum class AutoScope : int {
    AllDrives = -1,
    CurrentDrive = 0,
    CurrentFolder = 1,
};

// The threshold the dialog's text gives: the decimal number at the start of
// text, with every blank (space, tab, line break) passed over. An optional
// sign, digits, an optional "." with more digits and an optional exponent
// ("E" or "e", an optional sign, digits); the number ends at the first
// character that cannot continue it, so "1,000" is 1. A text that does not
// begin with a number is 0, as are "", "abc" and "-".
double autoSummaryThreshold(std::string_view text);

// One folder a pass starts from.
struct AutoSummaryBase {
    std::string path;
    // The root of a listed drive: its entry shows the drive's used space,
    // as the folder size line of a drive root does.
    bool driveRoot = false;
    Drive drive; // the listed drive holding path
    // Roots of other bases that lie below this one (scope all drives): they
    // come as bases of their own, so the walk leaves them out.
    std::vector<std::string> leftOut;
};

// The base folders of a pass, in order. drives are the drives that have a
// line in the drive summary list, in its order.
// - CurrentFolder: selectedPath, the folder list's selected entry (the open
//   folder itself when no other entry is selected).
// - CurrentDrive: the root of the listed drive holding openFolder.
// - AllDrives: the root of every fixed, network and RAM drive, in list order.
// A base that no listed drive holds is left out (there is then nothing to
// walk on a drive the program knows).
std::vector<AutoSummaryBase> autoSummaryBases(AutoScope scope, const std::vector<Drive>& drives,
    const std::string& selectedPath, const std::string& openFolder);

// Whether a pass keeps a folder below its base: one that could be opened
// and whose size in measure and the unit, unrounded, is greater than threshold.
bool autoSummaryKeeps(
    const FolderTotal& folder, double threshold, int unitIndex, SizeMeasure measure = SizeMeasure::Length);

// The entries a pass appends for one base, as one text, each entry as Add
// writes it in measure (CR LF after each line): the base folder's entry
// always, with baseBytes; then, in the order of folders, the entry of every
// folder that autoSummaryKeeps().
std::string autoSummaryEntries(const std::string& basePath, const SizeSum& baseBytes,
    const std::vector<FolderTotal>& folders, double threshold, int unitIndex, const NumberFormat& format,
    SizeMeasure measure = SizeMeasure::Length);

} // namespace dirvek
