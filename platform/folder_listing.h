// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace dirvek::platform {

// A folder as the folder list shows it: the chain of folders above it and
// the names of its subfolders, as listSubfolders() gives them.
struct FolderListing {
    std::string path;
    std::vector<std::string> chain; // the folders from the root down to path, path last
    std::vector<std::string> chainNames; // the last name of each, the root's own for the root
    std::vector<std::string> names; // of the subfolders, as listed
    // The full path of the subfolder names[index].
    std::string subfolderPath(std::size_t index) const;
};

// path with the folders above it and no subfolders: what the folder list
// shows of a folder that could not be listed, so that the user can still
// climb out of it.
FolderListing unlistedFolder(const std::string& path);

} // namespace dirvek::platform
