// SPDX-License-Identifier: MIT
#include "platform/volumes.h"

#include "platform/space_query.h"
#include "platform/system_error.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/windows_error.h"

#include <exception>
#include <windows.h>

namespace dirvek::platform {
namespace {

    DriveType driveTypeOf(UINT systemType)
    {
        switch (systemType) {
        case DRIVE_REMOVABLE:
            return DriveType::Removable;
        case DRIVE_FIXED:
            return DriveType::Fixed;
        case DRIVE_REMOTE:
            return DriveType::Network;
        case DRIVE_CDROM:
            return DriveType::CdRom;
        case DRIVE_RAMDISK:
            return DriveType::RamDisk;
        default:
            return DriveType::Unknown; // DRIVE_UNKNOWN, and DRIVE_NO_ROOT_DIR for a letter with no volume
        }
    }

} // namespace

Result<std::vector<Drive>> listDrives()
{
    try {
        // Only the letters and their types are read here: both come from the
        // system's own tables, so neither a drive without its medium nor a
        // network drive that does not answer holds up the list. Their space
        // is read later, with a time limit, by driveSpace().
        const DWORD letters = ::GetLogicalDrives();
        std::vector<Drive> drives;
        for (int index = 0; index < 26; ++index) {
            if (!(letters & (1u << index)))
                continue;
            const char letter = static_cast<char>('A' + index);
            Drive drive;
            drive.name = { static_cast<char>('a' + index), ':' };
            drive.root = { letter, ':', '\\' };
            const wchar_t root[] = { static_cast<wchar_t>(letter), L':', L'\\', L'\0' };
            drive.type = static_cast<int>(driveTypeOf(::GetDriveTypeW(root)));
            drive.mayHang = drive.type == static_cast<int>(DriveType::Network);
            drives.push_back(std::move(drive));
        }
        return drives;
    } catch (...) {
        return exceptionError(std::current_exception(), "listing the drives", {});
    }
}

int querySystemSpace(const std::string& root, SpaceFigures& figures)
{
    ULARGE_INTEGER available {}, total {}, free {};
    // Free space is what this user may still fill (quotas count), as on POSIX
    // systems, where blocks reserved for root are not free either; used is
    // what no one may fill.
    if (!::GetDiskFreeSpaceExW(toWide(root).c_str(), &available, &total, &free))
        return static_cast<int>(::GetLastError());
    figures.total = total.QuadPart;
    figures.free = available.QuadPart;
    figures.used = total.QuadPart - free.QuadPart;
    return 0;
}

Error spaceQueryError(int errorNumber, const std::string& root)
{
    return windowsError(static_cast<unsigned long>(errorNumber), "reading the space of", root);
}

std::string currentDirectory()
{
    try {
        DWORD size = ::GetCurrentDirectoryW(0, nullptr);
        while (size != 0) {
            std::wstring buffer(size, L'\0');
            const DWORD length = ::GetCurrentDirectoryW(size, buffer.data());
            if (length == 0)
                break;
            if (length < size) {
                buffer.resize(length);
                return toUtf8(buffer);
            }
            size = length;
        }
    } catch (...) {
    }
    return "C:\\";
}

} // namespace dirvek::platform
