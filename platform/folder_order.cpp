// SPDX-License-Identifier: MIT
#include "platform/folder_order.h"

#include <algorithm>

namespace dirvek::platform {

namespace {

    unsigned char foldAscii(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
    }

} // namespace

bool folderNameLess(const std::string& a, const std::string& b)
{
    // One pass where two lexicographical comparisons (a < b, then b < a)
    // took two: sorting the folders of a tree measurement spent most of its
    // time here.
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = foldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = foldAscii(static_cast<unsigned char>(b[i]));
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

} // namespace dirvek::platform
