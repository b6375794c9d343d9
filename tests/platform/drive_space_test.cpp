// SPDX-License-Identifier: MIT
// The space of drives and whether they answer, with the space query replaced
// so that a drive can hang or fail at will.
#include "platform/thread_start.h"
#include "platform/volumes.h"
#include "tests/platform/fault_injection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <thread>

namespace dirvek::test {
namespace {

    using namespace platform;
    using namespace std::chrono_literals;

    // Stands in for the space query while it lives: the roots in hanging wait
    // until it goes, those in failing fail with their error, and every other
    // root answers {100, 60, 40}. The threads left waiting outlive the test, so
    // what they share is held by them too.
    class FakeSpaceQuery {
    public:
        // The query lambda holds its own copy of m_state, so a query thread still waiting after
        // the test keeps that state alive.
        FakeSpaceQuery(std::set<std::string> hanging, std::map<std::string, int> failing)
            : m_state(std::make_shared<State>())
        {
            m_state->hanging = std::move(hanging);
            m_state->failing = std::move(failing);
            setSpaceQueryForTesting([state = m_state](const std::string& root, SpaceFigures& figures) {
                // Every call is counted, including those that then hang or fail, so asked() shows
                // whether a drive was queried at all.
                ++state->asked;
                if (state->hanging.count(root)) {
                    // Polls every 5 ms until the destructor sets release. A root listed in both
                    // sets would then fail with its error.
                    while (!state->release)
                        std::this_thread::sleep_for(5ms);
                }
                if (const auto failure = state->failing.find(root); failure != state->failing.end())
                    return failure->second;
                figures = { 100, 60, 40 };
                return 0;
            });
        }
        // Releases any waiting threads first, then clears the replacement query.
        ~FakeSpaceQuery()
        {
            m_state->release = true;
            setSpaceQueryForTesting(nullptr);
        }
        // Copies are deleted: a copy's destructor would release the threads and clear the query
        // while the original still stands in.
        FakeSpaceQuery(const FakeSpaceQuery&) = delete;
        FakeSpaceQuery& operator=(const FakeSpaceQuery&) = delete;

        int asked() const { return m_state->asked; }

    private:
        // Shared between the test and the query threads. The two counters are atomic because
        // queries run on threads other than the test's.
        struct State {
            std::set<std::string> hanging;
            std::map<std::string, int> failing;
            std::atomic<int> asked { 0 };
            std::atomic<bool> release { false };
        };
        std::shared_ptr<State> m_state;
    };

    TEST(DriveSpace, RootHasACapacityAndAMissingDriveFailsWithItsErrorNumber)
    {
        // No fake is installed here, so the query runs on the machine's real "/". The missing
        // mount fails with ENOENT.
        const auto root = driveSpace(Drive { "/", "/", 2 });
        ASSERT_TRUE(root.ok()) << root.error().description;
        EXPECT_GT(root->total, 0u);
        EXPECT_LE(root->used, root->total);
        const auto missing = driveSpace(Drive { "/no/such/mount", "/no/such/mount", 2 });
        ASSERT_FALSE(missing.ok());
        EXPECT_EQ(missing.error().code, ENOENT);
    }

    TEST(DriveSpace, ADriveThatDoesNotAnswerFailsInTimeAndIsNotWaitedOnAgain)
    {
        FakeSpaceQuery fake({ "/mnt/dead" }, {});
        const Drive dead { "/mnt/dead", "/mnt/dead", 3 };
        // The fake hangs on this root, so the 50 ms limit ends the call with ETIMEDOUT.
        const auto first = driveSpace(dead, 50ms);
        ASSERT_FALSE(first.ok());
        EXPECT_EQ(first.error().code, ETIMEDOUT);
        const auto second = driveSpace(dead, 50ms);
        EXPECT_EQ(second.error().code, ETIMEDOUT);
        EXPECT_EQ(fake.asked(), 1); // remembered: the second call did not wait on it again

        // Another root on the same fake still answers, so the remembered timeout belongs to
        // "/mnt/dead" alone.
        const auto alive = driveSpace(Drive { "/mnt/alive", "/mnt/alive", 3 }, 1000ms);
        ASSERT_TRUE(alive.ok());
        EXPECT_EQ(alive->used, 60u);
    }

    TEST(DriveSpace, AThreadThatCannotStartOrAFailedAllocationFailsAndIsNotRemembered)
    {
        // The counter is held through a shared pointer so that it outlives any query thread.
        auto asked = std::make_shared<std::atomic<int>>(0);
        setSpaceQueryForTesting([asked](const std::string& root, SpaceFigures& figures) {
            ++*asked;
            if (root == "/mnt/no_memory")
                throw std::bad_alloc();
            figures = { 100, 60, 40 };
            return 0;
        });
        const Drive drive { "/mnt/share", "/mnt/share", 3 };
        // Between the calls with 0 and -1, starting a thread is refused.
        refuseThreadsForTesting(0);
        const auto refused = driveSpace(drive, 1000ms);
        // The drive list does without capacities: the drives are still listed.
        const auto drives = listDrives();
        refuseThreadsForTesting(-1);
        ASSERT_FALSE(refused.ok());
        // A refused thread gives EAGAIN with the drive's root in the text, and the query itself is
        // never called.
        EXPECT_EQ(refused.error().code, EAGAIN);
        EXPECT_NE(refused.error().description.find(drive.root), std::string::npos)
            << refused.error().description;
        EXPECT_EQ(*asked, 0);
        ASSERT_TRUE(drives.ok()) << drives.error().description;
        EXPECT_FALSE(drives->empty());

        // The same drive answers once threads start again, so a refused start is not remembered as
        // a timeout.
        const auto later = driveSpace(drive, 1000ms);
        ASSERT_TRUE(later.ok()) << later.error().description;
        EXPECT_EQ(later->used, 60u);

        // A bad_alloc thrown inside the query comes back as ENOMEM.
        const auto noMemory = driveSpace(Drive { "/mnt/no_memory", "/mnt/no_memory", 3 }, 1000ms);
        ASSERT_FALSE(noMemory.ok());
        EXPECT_EQ(noMemory.error().code, ENOMEM);
        // This test installed its query directly, so no FakeSpaceQuery destructor clears it.
        setSpaceQueryForTesting(nullptr);
    }

    constexpr int fixed = static_cast<int>(DriveType::Fixed);
    constexpr int network = static_cast<int>(DriveType::Network);
    constexpr int unknown = static_cast<int>(DriveType::Unknown);

    TEST(CheckAnswering, ADriveThatDidNotAnswerFailsAtOnceWhateverItsType)
    {
        FakeSpaceQuery fake({ "/mnt/dead" }, {});
        // The fourth field is whether the drive may hang. This first timeout is what every later
        // checkAnswering call must report.
        const auto first = driveSpace(Drive { "/mnt/dead", "/mnt/dead", network, true }, 50ms);
        ASSERT_FALSE(first.ok());
        ASSERT_EQ(first.error().code, ETIMEDOUT);
        struct Case {
            int type;
            bool mayHang;
        };
        for (const Case item : { Case { network, true }, Case { fixed, false }, Case { unknown, false },
                 Case { unknown, true } }) {
            SCOPED_TRACE("type " + std::to_string(item.type) + (item.mayHang ? ", may hang" : ""));
            // In each case, seam.calls() staying 0 and fake.asked() staying 1 show that the check
            // fails from the remembered timeout, whatever the type and the may-hang flag.
            FaultScope seam({});
            const auto answer
                = checkAnswering(Drive { "/mnt/dead", "/mnt/dead", item.type, item.mayHang }, 50ms);
            ASSERT_FALSE(answer.ok());
            EXPECT_EQ(answer.error().code, ETIMEDOUT);
            EXPECT_EQ(answer.error().description, first.error().description);
            EXPECT_EQ(seam.calls(), 0);
        }
        EXPECT_EQ(fake.asked(), 1);
    }

    TEST(CheckAnswering, ADriveListedAsUnknownBecauseItsCapacityDidNotComeFailsAtOnce)
    {
        FakeSpaceQuery fake({ "/" }, {});
        const auto drives = listDrives(); // waits the capacity query's time on "/"
        ASSERT_TRUE(drives.ok()) << drives.error().description;
        const auto root = std::find_if(
            drives->begin(), drives->end(), [](const Drive& drive) { return drive.root == "/"; });
        ASSERT_NE(root, drives->end());
        // Because its capacity query timed out, "/" is listed with type Unknown.
        EXPECT_EQ(root->type, unknown);
        const int asked = fake.asked();

        FaultScope seam({});
        // With the default timeout, the check fails at once with ETIMEDOUT and asks no further
        // query.
        const auto answer = checkAnswering(*root);
        ASSERT_FALSE(answer.ok());
        EXPECT_EQ(answer.error().code, ETIMEDOUT);
        EXPECT_EQ(fake.asked(), asked);
        EXPECT_EQ(seam.calls(), 0);
    }

    TEST(CheckAnswering, OnlyADriveThatMayHangIsAskedAndThenWithinTheTimeout)
    {
        struct Case {
            const char* name;
            Drive drive;
            int error; // 0: passes
            int asked;
        };
        // local shares its root with hangingFuse but may not hang, so it is never asked and passes
        // even though that root hangs in the fake.
        const Drive local { "/mnt/hangs", "/mnt/hangs", fixed, false };
        const Drive hangingFuse { "/mnt/hangs", "/mnt/hangs", unknown, true };
        const Drive failingShare { "/mnt/fails", "/mnt/fails", network, true };
        const Drive share { "/mnt/nfs", "/mnt/nfs", network, true };
        // Every drive but the share would hang or fail if it were asked.
        for (const Case& item :
            { Case { "LocalDrive", local, 0, 0 }, Case { "FuseDriveThatHangs", hangingFuse, ETIMEDOUT, 1 },
                Case { "NetworkDriveThatFails", failingShare, ENOTCONN, 1 },
                Case { "NetworkDriveThatAnswers", share, 0, 1 } }) {
            SCOPED_TRACE(item.name);
            // A fresh fake for each case means asked counts only that case's queries. Its
            // destructor releases any thread left hanging.
            FakeSpaceQuery fake({ "/mnt/hangs" }, { { "/mnt/fails", ENOTCONN } });
            FaultScope seam({});
            const auto start = std::chrono::steady_clock::now();
            // Short only where the query hangs and the limit is what ends it: a
            // drive that answers is given time enough for two busy cores.
            const auto answer = checkAnswering(item.drive, item.error == ETIMEDOUT ? 100ms : 10s);
            // Generous: only a wait for the hanging query itself would pass it.
            EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
            // An answer that is ok counts as error 0, matching the cases that must pass.
            EXPECT_EQ(answer.ok() ? 0 : answer.error().code, item.error);
            EXPECT_EQ(fake.asked(), item.asked);
            EXPECT_EQ(seam.calls(), 0);
        }
    }

} // namespace
} // namespace dirvek::test
