// SPDX-License-Identifier: MIT
#pragma once

namespace dirvek::ui {

struct CommandContext;

// Auto Summary: asks for scope, levels and threshold, then walks each base
// folder once and appends the base folder's entry and those of the folders
// below it, down to the levels asked, whose size is above the threshold.
// Cancel in the dialog changes nothing; Cancel during a walk keeps what the
// drives before it appended. At the end the folder list is back at the
// folder it was open at, and folders that could not be read are told of in
// one message. A failure ends the pass, keeping what was appended, and is
// told: a base folder that did not answer in plain words, any other failure
// in the error box.
void autoSummary(CommandContext& context);

} // namespace dirvek::ui
