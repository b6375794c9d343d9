// SPDX-License-Identifier: MIT
#include "platform/process_end.h"

namespace dirvek::platform {

void closeHandlesBeforeEnd() { }

} // namespace dirvek::platform
