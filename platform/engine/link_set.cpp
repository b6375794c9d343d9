// SPDX-License-Identifier: MIT
#include "platform/engine/link_set.h"

namespace dirvek::platform {

namespace {

    std::uint64_t mix(std::uint64_t value)
    {
        // splitmix64's finaliser: inode numbers are often sequential, and the shard
        // is taken from the low bits.
        value ^= value >> 30;
        value *= 0xbf58476d1ce4e5b9ULL;
        value ^= value >> 27;
        value *= 0x94d049bb133111ebULL;
        value ^= value >> 31;
        return value;
    }

} // namespace

std::size_t LinkSet::KeyHash::operator()(const Key& key) const
{
    // The total is spread by one multiplication (by 2^64 over the golden
    // ratio) rather than a third mix: the measured folder's keys (total 0)
    // then cost what device and inode alone did.
    return static_cast<std::size_t>(mix(key.inode ^ mix(key.device + key.total * 0x9e3779b97f4a7c15ULL)));
}

bool LinkSet::insertFirst(std::uint64_t device, std::uint64_t inode, std::uint64_t total)
{
    const Key key { device, inode, total };
    // The shard takes the hash's top bits, the set's buckets its low ones.
    Shard& shard = m_shards[KeyHash {}(key) >> 59 & (shardCount - 1)];
    std::lock_guard lock(shard.mutex);
    return shard.keys.insert(key).second;
}

} // namespace dirvek::platform
