// SPDX-License-Identifier: MIT
#pragma once

#include "core/units/size_measure.h"
#include "core/units/size_sum.h"

namespace dirvek {

// A size in both measures, as one walk counts it: the files' lengths and the
// space they take on the disk. What counts a folder or a file keeps both, so
// that a change of measure shows it again without a walk; whatever shows,
// keeps or compares one of them asks of() for it, and nothing else chooses.
struct SizePair {
    SizeSum length;
    SizeSum onDisk;

    // Both sizes or none: a lone number in the braced list of a struct that
    // holds a pair must not fill the length and hand the next number to the
    // space on disk.
    constexpr SizePair() = default;
    constexpr SizePair(const SizeSum& lengthOfFiles, const SizeSum& spaceOnDisk)
        : length(lengthOfFiles)
        , onDisk(spaceOnDisk)
    {
    }

    constexpr SizeSum of(SizeMeasure measure) const
    {
        return measure == SizeMeasure::OnDisk ? onDisk : length;
    }

    // One size that stands for both measures: a drive's used space, which is
    // space on its disk.
    static constexpr SizePair both(const SizeSum& size) { return { size, size }; }

    constexpr SizePair& operator+=(const SizePair& other)
    {
        length += other.length;
        onDisk += other.onDisk;
        return *this;
    }

    bool operator==(const SizePair&) const = default;
};

} // namespace dirvek
