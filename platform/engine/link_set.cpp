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
    // mix(0) is 0: keys of the measured folder's total hash as device and inode alone.
    return static_cast<std::size_t>(mix(key.inode ^ mix(key.device ^ mix(key.total))));
}

bool LinkSet::insertFirst(std::uint64_t device, std::uint64_t inode, std::uint64_t total)
{
    const Key key{device, inode, total};
    // The shard takes the hash's top bits, the set's buckets its low ones.
    Shard& shard = m_shards[KeyHash{}(key) >> 59 & (shardCount - 1)];
    std::lock_guard lock(shard.mutex);
    return shard.keys.insert(key).second;
}

} // namespace dirvek::platform
