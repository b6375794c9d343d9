// SPDX-License-Identifier: MIT
#include "core/measurement_note.h"

#include "core/display_text.h"

namespace dirvek {

std::string incompleteSizeNote(const Measurement& measurement, const NumberFormat& format)
{
    // A cancelled measurement gets no note even when folders were unreadable, since its bytes mean
    // nothing then.
    if (measurement.cancelled || measurement.unreadableFolders == 0)
        return {};
    // A single folder is worded in the singular with a literal 1, without formatCount.
    if (measurement.unreadableFolders == 1)
        return "Size incomplete: 1 folder could not be read: " + shownPath(measurement.firstUnreadable);
    return "Size incomplete: " + formatCount(measurement.unreadableFolders, format)
           + " folders could not be read, the first: " + shownPath(measurement.firstUnreadable);
}

} // namespace dirvek
