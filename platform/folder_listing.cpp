// SPDX-License-Identifier: MIT
#include "platform/folder_listing.h"

#include "platform/folder_list.h"

namespace dirvek::platform {

std::string FolderListing::subfolderPath(std::size_t index) const
{
    // Joins through childPath(), so a root parent gets no doubled separator: "/" with "b" gives
    // "/b".
    return childPath(path, names[index]);
}

FolderListing unlistedFolder(const std::string& path)
{
    FolderListing listing;
    listing.path = path;
    listing.chain = pathChain(path);
    // One leaf name per chain entry keeps chainNames as long as chain; names stays empty.
    for (const std::string& folder : listing.chain)
        listing.chainNames.push_back(leafName(folder));
    return listing;
}

} // namespace dirvek::platform
