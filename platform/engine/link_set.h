// SPDX-License-Identifier: MIT
#pragma once

#include <array>
#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace dirvek::platform {

// The files with several hard links seen so far in one measurement, shared
// by all workers. Keyed on device and inode over the whole walk, and on the
// total the file is counted in, for walks that keep several totals at once
// (0 for the total of the measured folder).
class LinkSet {
public:
    // True the first time (device, inode, total) is offered, false every later time.
    bool insertFirst(std::uint64_t device, std::uint64_t inode, std::uint64_t total = 0);

private:
    struct Key {
        std::uint64_t device;
        std::uint64_t inode;
        std::uint64_t total;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    // Split in shards so that workers meeting linked files at once rarely wait on each other.
    struct alignas(64) Shard {
        std::mutex mutex;
        std::unordered_set<Key, KeyHash> keys;
    };
    static constexpr std::size_t shardCount = 32;
    std::array<Shard, shardCount> m_shards;
};

} // namespace dirvek::platform
