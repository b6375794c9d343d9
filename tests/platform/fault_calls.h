// SPDX-License-Identifier: MIT
#pragma once

#include "tests/platform/fault_injection.h"

#include <string>

// What the fake system calls of each system ask of the faults of the
// FaultScope in force. Plain function pointers carry no state, so the
// scope's state lives in fault_injection.cpp.
namespace dirvek::test::faults {

// The error to inject for this call on name (a file's or folder's last
// name), or 0; throws for a fault that throws, and never returns for one
// that hangs. Counts the call.
int faultFor(Fault::Call call, const std::string& name);
// Whether a fault of that kind is in force for name: a folder whose reads
// are to fail is then remembered by its handle.
bool hasFault(Fault::Call call, const std::string& name);
// Counts a call that no fault can match.
void countCall();
void handleOpened();
void handleClosed();
// Runs the scope's hook, if any.
void beforeReadEntries();
bool hideEntryTypes();

// For each system: puts the fake calls in place of the real ones, and the
// real ones back, forgetting the handles remembered meanwhile.
void installFakeCalls();
void removeFakeCalls();

} // namespace dirvek::test::faults
