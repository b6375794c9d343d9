// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace dirvek {
class SummaryDocument;
}

namespace dirvek::ui {

// The totals report of document as of now, lines ended with CR LF: in its
// style, numbers as the system's locale writes them, stamped with
// today's date and the time. Save, Print, Copy and the Summary Totals window
// all show this one.
std::string freshTotalsReport(const SummaryDocument& document);

} // namespace dirvek::ui
