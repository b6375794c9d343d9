// SPDX-License-Identifier: MIT
#pragma once

#include "core/result.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dirvek {

// What the About box says when the system information tool cannot be started.
inline constexpr std::string_view kSysInfoUnavailable = "System Information Is Unavailable At This Time";

// The registry's root keys, numbered as the system numbers their handles.
enum class RegistryRoot : std::uint32_t { LocalMachine = 0x80000002u };

// The value types GetKeyValue turns into text.
inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegDword = 4;
// The access every key is opened with: reading alone, which every user has.
inline constexpr std::uint32_t kKeyRead = 0x20019;
// A value is read into a buffer of this many characters.
inline constexpr std::size_t kRegistryValueBuffer = 1024;

// One value as the registry gives it: its type and its stored bytes.
struct RegistryValue {
    std::uint32_t type = 0;
    std::string data;
};

// The system's registry, read only.
class Registry {
public:
    virtual ~Registry() = default;
    // Opens key keyPath under root with kKeyRead, reads the value valueName
    // into a buffer of kRegistryValueBuffer characters and closes the key.
    // nullopt when the key does not open or the value cannot be read (absent,
    // or larger than the buffer). data holds at most kRegistryValueBuffer bytes.
    virtual std::optional<RegistryValue> readValue(
        RegistryRoot root, std::string_view keyPath, std::string_view valueName)
        = 0;
};

// Reads the value SubKeyRef of key KeyName under KeyRoot into KeyVal.
// true: the value was read. KeyVal becomes the text of a REG_SZ value up to its
// first NUL, or a REG_DWORD value's number (its first four bytes, least
// significant first) as decimal text; a value of any other type leaves KeyVal
// as it was. false: the key or the value could not be read; KeyVal is empty.
// An Error: the value fills the whole buffer with no NUL in it, so it has no
// end to cut at; KeyVal is left as it was.
Result<bool> GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
    const std::string& SubKeyRef, std::string& KeyVal);

// Where the system information tool is named in the registry, read in this
// order under HKEY_LOCAL_MACHINE: the tool's full path, then the folder that
// holds kSysInfoProgram.
inline constexpr std::string_view kSysInfoPathKey = "SOFTWARE\\Microsoft\\Shared Tools\\MSINFO";
inline constexpr std::string_view kSysInfoPathValue = "PATH";
inline constexpr std::string_view kSysInfoFolderKey = "SOFTWARE\\Microsoft\\Shared Tools Location";
inline constexpr std::string_view kSysInfoFolderValue = "MSINFO";
inline constexpr std::string_view kSysInfoProgram = "\\MSINFO32.EXE";

// On systems without a registry, the desktop's system information programs,
// looked for on PATH in this order.
inline constexpr std::array<std::string_view, 3> kSysInfoPrograms { "kinfocenter", "hardinfo2", "hardinfo" };

// The services the system information launcher needs of the platform.
class ProgramHost {
public:
    virtual ~ProgramHost() = default;
    // The system's registry; nullptr on a system that has none.
    virtual Registry* registry() = 0;
    // Whether a file exists at path.
    virtual bool fileExists(const std::string& path) = 0;
    // The full path of the program name found on the search path; nullopt when none is.
    virtual std::optional<std::string> findProgram(std::string_view name) = 0;
    // Starts the program at path, unchanged and with no arguments, and returns
    // without waiting for it; an Error when it does not start.
    virtual Result<Done> startProgram(const std::string& path) = 0;
};

// Starts the system information tool; false when it could not be started, for
// the caller to say kSysInfoUnavailable. With a registry: the path the first
// location names is started without further test, and if it does not start the
// second location is not read; otherwise the folder of the second location
// with kSysInfoProgram appended is started when that file exists. A registry
// value that cannot be cut ends the search at once. Without a registry: the
// first of kSysInfoPrograms found is started; if it does not start, the others
// are not tried.
bool StartSysInfo(ProgramHost& host);

} // namespace dirvek
