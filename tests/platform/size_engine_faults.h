// SPDX-License-Identifier: MIT
#pragma once

#include "tests/platform/fault_injection.h"
#include "tests/platform/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

// The tree the size engine is measured on under injected faults, and the
// table of those faults: its rows that hold on every system are in
// size_engine_faults_test.cpp, each system's own in its tests.
namespace dirvek::test {

// root/keep/a, root/locked/{b, inner/c}, root/gone/d, root/file_gone: 1500
// bytes in all.
void buildFaultTree(const TempFolder& root);
// The bytes of the fault tree's files at or below part ("locked/inner");
// all of them for an empty part.
std::uint64_t faultTreeBytes(const std::string& part = {});

struct EngineFaultCase {
    const char* name;
    Fault fault;
    std::string missingPart; // below root, its bytes missing from the total; empty: none
    std::uint64_t unreadable; // folders reported unreadable
    std::string firstUnreadable; // below root, when one is reported
};

inline void PrintTo(const EngineFaultCase& item, std::ostream* out)
{
    *out << item.name;
}

class EngineFaults : public testing::TestWithParam<EngineFaultCase> { };

inline std::string engineFaultName(const testing::TestParamInfo<EngineFaultCase>& info)
{
    return info.param.name;
}

} // namespace dirvek::test
