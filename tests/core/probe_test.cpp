// SPDX-License-Identifier: MIT
#include "core/measure/folder_probe.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace dirvek;
using Kind = ProbeOutcome::Kind;

namespace {

// Digits are grouped in threes with a comma, which every expected line below assumes, as in
// 1,536,000 Bytes.
const NumberFormat kEnglish { ",", { 3 } };

// A file system of a few folders whose measurements are counted.
class FakeServices : public ProbeServices {
public:
    // Byte counts that measureFolder reports as each folder's length; 1536000 is exactly 1500
    // Kilobytes but about 1.46 Megabytes, so the unit tests can show rounding.
    std::map<std::string, std::uint64_t> sizes { { "/data", 1536000 }, { "/data/a", 2048 },
        { "/data/b", 4096 } };
    // Paths whose checkFolder fails with code 2, so the probe reports Failed before any measuring.
    std::set<std::string> missing;
    // Paths whose next measurement comes back cancelled; measureFolder removes the path as it
    // cancels, so the measurement after that one succeeds.
    std::set<std::string> cancelOnce;
    std::set<std::string> past64Bits; // their files sum past 2^64 - 1 bytes
    // Used space of the only drive, 7 Gigabytes, which a drive root shows instead of a walk; in
    // Kilobytes it is 7,340,032.
    std::uint64_t rootUsed = 7ULL << 30;
    // keptMeasurement returns this number as both the length and the on-disk sum; a path not
    // listed here has nothing kept.
    std::map<std::string, std::uint64_t> kept; // what an earlier walk found
    // Counts measureFolder calls, cancelled and past-64-bit ones included, so a test can tell
    // whether the probe walked a folder again or used what it had.
    int measures = 0;
    int driveLookups = 0;

    // Every path is put on the same drive, so the probe never sees a change of drive between
    // folders.
    Result<Drive> driveOf(const std::string&) override
    {
        ++driveLookups;
        return Drive { "/", "/", 2 };
    }
    // Fails only for paths in missing, with code 2 and its message; the tests below show the probe
    // calls this even for a folder it has cached.
    Result<Done> checkFolder(const std::string& path) override
    {
        if (missing.count(path))
            return Error { 2, "No such file or directory" };
        return Done {};
    }
    Result<std::uint64_t> usedSpace(const Drive&) override { return rootUsed; }
    // Checks run in order: a pending cancel first, then the past-64-bit case, then the plain size;
    // sizes.at throws for any other path, so a test that makes the probe measure an unlisted
    // folder fails with an exception.
    Result<Measurement> measureFolder(const std::string& path) override
    {
        ++measures;
        Measurement m;
        // erase returns how many entries it removed, so each insert into cancelOnce cancels
        // exactly one measurement.
        if (cancelOnce.erase(path)) {
            m.cancelled = true;
            return m;
        }
        if (past64Bits.count(path)) {
            // The length is pinned at the largest 64-bit value and flagged moreThan; onDisk keeps
            // whatever a default Measurement holds.
            m.size.length = 18446744073709551615ULL;
            m.size.length.moreThan = true;
            return m;
        }
        m.size.length = sizes.at(path);
        // For /data, 1536000 / 2 + 4096 = 772096 bytes, exactly 754 Kilobytes on disk.
        m.size.onDisk = m.size.length.value / 2 + 4096; // sparse files, and a block of its own
        return m;
    }
    // Only "/" is a drive root here, so only that path takes the used-space route.
    bool isDriveRoot(const std::string& path) override { return path == "/"; }
    // Gives nullopt for any path not in kept; otherwise both sums carry the kept number, so the
    // Length and OnDisk measures show the same value.
    std::optional<Measurement> keptMeasurement(const std::string& path) override
    {
        const auto found = kept.find(path);
        if (found == kept.end())
            return std::nullopt;
        Measurement m;
        m.size = SizePair::both(found->second);
        return m;
    }
};

// The parameters come in a different order from ProbeRequest's fields, which the aggregate below
// follows; unit 1 is Kilobytes in the expected lines.
ProbeRequest at(
    const std::string& path, int unit = 1, bool measuring = true, ProbeTrigger trigger = ProbeTrigger::User)
{
    return ProbeRequest { path, measuring, unit, trigger };
}

} // namespace

TEST(FolderProbe, AUnitChangeShowsTheSameBytesWithoutMeasuringAgain)
{
    FakeServices fs;
    FolderProbe probe;
    // The first run walks /data; the next two only reformat the bytes it found.
    EXPECT_EQ(probe.run(at("/data", 1), fs, kEnglish).line, "1,500 Kilobytes /data");
    // With unit 2, 1536000 / 1048576 ≈ 1.46, which rounds to 1 Megabytes.
    EXPECT_EQ(probe.run(at("/data", 2, true, ProbeTrigger::Program), fs, kEnglish).line, "1 Megabytes /data");
    // folderUnits keeps the unrounded quotient in the current unit, not the integer shown.
    EXPECT_DOUBLE_EQ(probe.folderUnits(), 1536000.0 / 1048576.0);
    EXPECT_EQ(probe.run(at("/data", 0), fs, kEnglish).line, "1,536,000 Bytes /data");
    EXPECT_EQ(fs.measures, 1);
    EXPECT_EQ(fs.driveLookups, 3); // the drive is looked up on every call, cache hit or not
}

TEST(FolderProbe, AKeptNumberIsShownWithoutAWalkButNeverGivenToWhatNeedsAChecked)
{
    FakeServices fs;
    fs.kept["/data/a"] = 1024; // the folder has grown to 2048 since
    FolderProbe probe;
    // The kept 1024 bytes show as 1 Kilobytes, though the fake would now measure 2048, because no
    // walk is made.
    const ProbeOutcome shown = probe.run(at("/data/a"), fs, kEnglish);
    EXPECT_EQ(shown.line, "1 Kilobytes /data/a");
    EXPECT_TRUE(shown.kept);
    EXPECT_FALSE(shown.measurement); // nothing measured, so nothing to tell of
    EXPECT_EQ(fs.measures, 0);
    // A unit change keeps showing it, still unchecked and still without a walk.
    EXPECT_TRUE(probe.run(at("/data/a", 0, true, ProbeTrigger::Program), fs, kEnglish).kept);
    EXPECT_EQ(fs.measures, 0);

    // checkedOnly refuses a kept number, so this run walks the folder and shows the current 2048
    // bytes.
    ProbeRequest forAdd = at("/data/a");
    forAdd.checkedOnly = true;
    const ProbeOutcome checked = probe.run(forAdd, fs, kEnglish);
    EXPECT_EQ(checked.line, "2 Kilobytes /data/a");
    EXPECT_FALSE(checked.kept);
    EXPECT_EQ(fs.measures, 1);
    EXPECT_EQ(probe.run(forAdd, fs, kEnglish).line, "2 Kilobytes /data/a");
    EXPECT_EQ(fs.measures, 1); // checked once is checked
}

TEST(FolderProbe, ACheckRememberedReplacesTheKeptNumber)
{
    FakeServices fs;
    fs.kept["/data/b"] = 1024;
    FolderProbe probe;
    EXPECT_TRUE(probe.run(at("/data/b"), fs, kEnglish).kept);
    Measurement check;
    check.size = SizePair::both(4096);
    // A remembered measurement counts as checked and replaces the kept 1024, so the checkedOnly
    // run below shows 4096 bytes without measuring.
    probe.remember("/data/b", check);
    ProbeRequest forAdd = at("/data/b");
    forAdd.checkedOnly = true;
    const ProbeOutcome after = probe.run(forAdd, fs, kEnglish);
    EXPECT_EQ(after.line, "4 Kilobytes /data/b");
    EXPECT_FALSE(after.kept);
    EXPECT_EQ(fs.measures, 0);
}

TEST(FolderProbe, AFolderPast64BitsStaysMoreThanAcrossUnitChanges)
{
    FakeServices fs;
    fs.past64Bits.insert("/sparse");
    FolderProbe probe;
    // 2^64 − 1 bytes are 2^54 Kilobytes less a fraction; flagged moreThan, they round down to
    // 18,014,398,509,481,983 rather than up.
    EXPECT_EQ(
        probe.run(at("/sparse", 1), fs, kEnglish).line, "more than 18,014,398,509,481,983 Kilobytes /sparse");
    EXPECT_EQ(probe.run(at("/sparse", 0, true, ProbeTrigger::Program), fs, kEnglish).line,
        "more than 18,446,744,073,709,551,615 Bytes /sparse");
    EXPECT_EQ(fs.measures, 1);
}

TEST(FolderProbe, WithMeasuringOffTheLineIsEmptyAndTickingAgainMeasuresTheFolderNowSelected)
{
    FakeServices fs;
    FolderProbe probe;
    probe.run(at("/data/a"), fs, kEnglish);
    // Measuring off gives Kind::Off and an empty line, even for a folder already measured.
    const ProbeOutcome off = probe.run(at("/data/a", 1, false), fs, kEnglish);
    EXPECT_EQ(off.kind, Kind::Off);
    EXPECT_EQ(off.line, "");
    probe.run(at("/data/b", 1, false), fs, kEnglish); // navigating while off measures nothing
    EXPECT_EQ(fs.measures, 1);
    // lastMeasured still names the folder measured before measuring went off.
    EXPECT_EQ(probe.lastMeasured(), "/data/a");

    // Switching measuring on measures the folder selected now, not the one last measured; 4096
    // bytes are 4 Kilobytes.
    const ProbeOutcome on = probe.run(at("/data/b"), fs, kEnglish);
    EXPECT_EQ(on.line, "4 Kilobytes /data/b");
    EXPECT_EQ(fs.measures, 2);
    EXPECT_EQ(probe.run(at("/data/b"), fs, kEnglish).line, "4 Kilobytes /data/b");
    EXPECT_EQ(fs.measures, 2);
}

TEST(FolderProbe, ADriveRootShowsTheDrivesUsedSpaceWithoutAWalk)
{
    FakeServices fs;
    FolderProbe probe;
    // Unit 3 is Gigabytes: 7 << 30 bytes divided by 2^30 is exactly 7.
    EXPECT_EQ(probe.run(at("/", 3), fs, kEnglish).line, "7 Gigabytes /");
    // folderSize reports the drive's used space in bytes as the folder's size.
    EXPECT_EQ(probe.folderSize(), 7ULL << 30);
    EXPECT_EQ(fs.measures, 0);
}

TEST(FolderProbe, AFailureKeepsTheCacheKeySoTheSameFolderIsTriedAgain)
{
    FakeServices fs;
    FolderProbe probe;
    probe.run(at("/data/a"), fs, kEnglish);
    fs.missing.insert("/data/b");
    // /data/b fails its check, so it is never measured, and the outcome carries the check's error
    // code.
    const ProbeOutcome failed = probe.run(at("/data/b"), fs, kEnglish);
    EXPECT_EQ(failed.kind, Kind::Failed);
    EXPECT_EQ(failed.error.code, 2);
    // After a failure the probe still reports the last good folder and its 2048 bytes.
    EXPECT_EQ(probe.lastMeasured(), "/data/a");
    EXPECT_EQ(probe.folderSize(), 2048u);
    // A folder that vanished after it was measured is reported, not shown from the cache.
    fs.missing.insert("/data/a");
    EXPECT_EQ(probe.run(at("/data/a"), fs, kEnglish).kind, Kind::Failed);
}

TEST(FolderProbe, ACancelledMeasurementEmptiesTheLineAndOnlyTheUserMeasuresAgain)
{
    FakeServices fs;
    FolderProbe probe;
    probe.run(at("/data/a"), fs, kEnglish);
    fs.cancelOnce.insert("/data");
    // The cancelled walk leaves an empty line and does not replace the last measured folder.
    const ProbeOutcome cancelled = probe.run(at("/data"), fs, kEnglish);
    EXPECT_EQ(cancelled.kind, Kind::Cancelled);
    EXPECT_EQ(cancelled.line, "");
    EXPECT_EQ(probe.lastMeasured(), "/data/a");
    EXPECT_EQ(probe.folderSize(), 2048u);
    // folderUnits is still /data/a's 2048 bytes in Kilobytes, 2.0.
    EXPECT_DOUBLE_EQ(probe.folderUnits(), 2.0);

    // A unit change probes again but does not start another measurement.
    EXPECT_EQ(probe.run(at("/data", 2, true, ProbeTrigger::Program), fs, kEnglish).kind, Kind::Cancelled);
    // Two walks so far: /data/a, and the cancelled walk of /data.
    EXPECT_EQ(fs.measures, 2);
    // The user's own selection does.
    EXPECT_EQ(probe.run(at("/data"), fs, kEnglish).line, "1,500 Kilobytes /data");
    EXPECT_EQ(fs.measures, 3);
}

TEST(FolderProbe, AChangeOfMeasureShowsTheOtherSumOfTheSameMeasurement)
{
    FakeServices services;
    FolderProbe probe;
    ProbeRequest request = at("/data");
    EXPECT_EQ(probe.run(request, services, kEnglish).line, "1,500 Kilobytes /data");
    request.measure = SizeMeasure::OnDisk;
    // The same walk's on-disk sum, 772096 bytes, is exactly 754 Kilobytes, and the line says on
    // disk.
    EXPECT_EQ(probe.run(request, services, kEnglish).line, "754 Kilobytes on disk /data");
    EXPECT_EQ(services.measures, 1);
    EXPECT_EQ(probe.folderSizeOnDisk(), 1536000u / 2 + 4096);
    // A drive root's used space is on disk already: the same number in both.
    request.selectedPath = "/";
    // 7 << 30 bytes over 1024 gives 7,340,032 Kilobytes in either measure.
    EXPECT_EQ(probe.run(request, services, kEnglish).line, "7,340,032 Kilobytes on disk /");
    request.measure = SizeMeasure::Length;
    EXPECT_EQ(probe.run(request, services, kEnglish).line, "7,340,032 Kilobytes /");
}

TEST(FolderProbe, AMeasurementRememberedFromAnotherWalkIsShownWithoutMeasuring)
{
    FakeServices services;
    FolderProbe probe;
    // One real walk, so services.measures stands at 1 from here on.
    probe.run(at("/data"), services, kEnglish);
    Measurement fromMap;
    fromMap.size.length = 10240;
    fromMap.size.onDisk = 12288;
    // A remembered measurement keeps its two sums apart: 10240 bytes are 10 Kilobytes, and 12288
    // on disk are 12.
    probe.remember("/data/a", fromMap);
    EXPECT_EQ(probe.run(at("/data/a"), services, kEnglish).line, "10 Kilobytes /data/a");
    ProbeRequest onDisk = at("/data/a");
    onDisk.measure = SizeMeasure::OnDisk;
    EXPECT_EQ(probe.run(onDisk, services, kEnglish).line, "12 Kilobytes on disk /data/a");
    // Neither run on /data/a walked; the count is still the single walk of /data.
    EXPECT_EQ(services.measures, 1);

    // A cancelled walk tells nothing: the folder is measured when selected.
    Measurement cancelled;
    cancelled.cancelled = true;
    // A cancelled measurement is not kept, so selecting /data/b walks it: 4096 bytes, 4 Kilobytes,
    // and a second walk.
    probe.remember("/data/b", cancelled);
    EXPECT_EQ(probe.run(at("/data/b"), services, kEnglish).line, "4 Kilobytes /data/b");
    EXPECT_EQ(services.measures, 2);
}
