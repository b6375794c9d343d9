// SPDX-License-Identifier: MIT
#include "core/help/system_info.h"

namespace dirvek {
namespace {

    // Builds the number from the four bytes, walking i from 3 down to 0 and shifting each byte in,
    // so the first byte ends up least significant. For example, bytes 01 02 00 00 give 0x0201,
    // which is 513. The caller passes a buffer resized to kRegistryValueBuffer characters, so four
    // bytes are there to read.
    std::uint32_t littleEndian32(std::string_view bytes)
    {
        std::uint32_t number = 0;
        for (std::size_t i = 4; i-- > 0;)
            number = (number << 8) | static_cast<unsigned char>(bytes[i]);
        return number;
    }

    // Returns false as soon as GetKeyValue returns an Error. The folder value is read only when
    // the full-path value is absent; if a path was read but does not start, the folder is not
    // tried.
    bool startFromRegistry(ProgramHost& host, Registry& registry)
    {
        std::string path;
        const Result<bool> named = GetKeyValue(registry, RegistryRoot::LocalMachine,
            std::string(kSysInfoPathKey), std::string(kSysInfoPathValue), path);
        if (!named)
            return false;
        if (*named)
            return host.startProgram(path).ok();

        std::string folder;
        const Result<bool> located = GetKeyValue(registry, RegistryRoot::LocalMachine,
            std::string(kSysInfoFolderKey), std::string(kSysInfoFolderValue), folder);
        if (!located || !*located)
            return false;
        // The folder is used as it was read, with nothing added between it and kSysInfoProgram.
        const std::string program = folder + std::string(kSysInfoProgram);
        return host.fileExists(program) && host.startProgram(program).ok();
    }

    bool startFromSearchPath(ProgramHost& host)
    {
        // The first name that findProgram locates decides the outcome; if it fails to start, the
        // later names are not tried.
        for (const std::string_view name : kSysInfoPrograms) {
            if (const std::optional<std::string> path = host.findProgram(name))
                return host.startProgram(*path).ok();
        }
        return false;
    }

} // namespace

Result<bool> GetKeyValue(Registry& registry, RegistryRoot KeyRoot, const std::string& KeyName,
    const std::string& SubKeyRef, std::string& KeyVal)
{
    const std::optional<RegistryValue> value = registry.readValue(KeyRoot, KeyName, SubKeyRef);
    if (!value) {
        KeyVal.clear();
        return false;
    }
    // The value lands in a buffer of NULs, so whatever it does not fill reads as NUL.
    std::string buffer = value->data.substr(0, kRegistryValueBuffer);
    buffer.resize(kRegistryValueBuffer, '\0');
    const std::size_t end = buffer.find('\0');
    // A value that fills the whole buffer with no NUL has none even after the resize, so find
    // returns npos; KeyVal is left untouched.
    if (end == std::string::npos)
        return Error { 0, "The registry value " + SubKeyRef + " of " + KeyName + " has no end" };

    // A value of any other type still returns true, with KeyVal unchanged.
    if (value->type == kRegSz)
        KeyVal = buffer.substr(0, end);
    else if (value->type == kRegDword)
        KeyVal = std::to_string(littleEndian32(buffer));
    return true;
}

bool StartSysInfo(ProgramHost& host)
{
    // When a registry exists, its result is final: the search path is never tried, even if both
    // registry locations fail.
    if (Registry* registry = host.registry())
        return startFromRegistry(host, *registry);
    return startFromSearchPath(host);
}

} // namespace dirvek
