// SPDX-License-Identifier: MIT
#pragma once

#include "core/help/system_info.h"

namespace dirvek::platform {

// The Windows registry, read only: every key is opened with kKeyRead and
// closed again before readValue returns. A value is read through the wide
// calls into a buffer of kRegistryValueBuffer UTF-16 characters; a larger one
// is not read (nullopt). REG_SZ text comes back as UTF-8, its NUL included
// where the registry stored one, cut to kRegistryValueBuffer bytes; REG_DWORD
// as its four bytes; any other type as the bytes the registry gave (REG_EXPAND_SZ
// and REG_MULTI_SZ thus in UTF-16), cut to kRegistryValueBuffer bytes, which
// GetKeyValue leaves alone.
class WindowsRegistry : public Registry {
public:
    std::optional<RegistryValue> readValue(
        RegistryRoot root, std::string_view keyPath, std::string_view valueName) override;
};

} // namespace dirvek::platform
