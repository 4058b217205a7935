/*
 * Drives ObservationLoop with a ManualExecutor, so reruns happen only when the test drains the
 * queue with runAll. The fixture's action reads first and second and logs the pair, so each entry
 * in runs is one run, holding what that run saw. The tests expect one run inside the constructor
 * and one posted rerun per turn after a watched write. They also expect the loop to follow
 * whatever its latest run read, and to stop for good on cancel, on destruction, or when the action
 * drops its own loop.
 */
#include "ManualExecutor.h"
#include "Observation/Observable.h"
#include "Observation/ObservationLoop.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace tarnel {
namespace {

using test::ManualExecutor;

class ObservationLoopTest : public ::testing::Test {
protected:
    ManualExecutor executor;
    Observable<int> first{0};
    Observable<int> second{0};
    std::vector<std::pair<int, int>> runs;

    // Each run appends (first, second) as read at that moment, and reading both makes the loop
    // follow both.
    std::unique_ptr<ObservationLoop> makeLoop() {
        return std::make_unique<ObservationLoop>(
            executor, [this] { runs.emplace_back(first.get(), second.get()); });
    }
};

TEST_F(ObservationLoopTest, runsOnceDuringConstructionAndNotAgainWithoutAChange) {
    auto loop = makeLoop();
    EXPECT_EQ(runs.size(), 1u);
    executor.runAll();
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_TRUE(loop->isActive());
}

TEST_F(ObservationLoopTest, rerunIsPostedNeverRunInsideTheWrite) {
    auto loop = makeLoop();
    first.set(1);
    EXPECT_EQ(runs.size(), 1u);
    // The write only queues a task; the rerun waits for runAll.
    EXPECT_EQ(executor.pending(), 1u);
    executor.runAll();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.back(), std::make_pair(1, 0));
}

TEST_F(ObservationLoopTest, twoWritesInOneTurnLeadToOneRerunSeeingBoth) {
    auto loop = makeLoop();
    first.set(1);
    // Two writes before the queue drains give one rerun, which reads (1, 2).
    second.set(2);
    executor.runAll();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs.back(), std::make_pair(1, 2));
}

TEST_F(ObservationLoopTest, keepsFollowingAfterEachRerun) {
    auto loop = makeLoop();
    for (int value = 1; value <= 3; ++value) {
        first.set(value);
        executor.runAll();
    }
    EXPECT_EQ(runs.size(), 4u);
}

TEST_F(ObservationLoopTest, actionReadingNothingRunsOnceOnly) {
    int calls = 0;
    ObservationLoop loop(executor, [&] { ++calls; });
    first.set(1);
    executor.runAll();
    EXPECT_EQ(calls, 1);
}

TEST_F(ObservationLoopTest, followsWhatTheLastRunRead) {
    bool readsFirst = true;
    ObservationLoop loop(executor,
                         [&] { runs.emplace_back(readsFirst ? first.get() : second.get(), 0); });
    // From the second run on, the action reads only second, so after that run writes to first are
    // ignored and writes to second trigger a rerun.
    readsFirst = false;
    first.set(1);
    executor.runAll();
    ASSERT_EQ(runs.size(), 2u);

    first.set(2);
    executor.runAll();
    EXPECT_EQ(runs.size(), 2u);
    second.set(5);
    executor.runAll();
    EXPECT_EQ(runs.size(), 3u);
}

TEST_F(ObservationLoopTest, cancelBeforeThePostedRerunStopsItForGood) {
    auto loop = makeLoop();
    first.set(1);
    // The rerun is already queued when cancel runs, and it must still not run.
    loop->cancel();
    executor.runAll();
    first.set(2);
    executor.runAll();
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_FALSE(loop->isActive());
}

TEST_F(ObservationLoopTest, droppingTheLoopStopsAPostedRerun) {
    auto loop = makeLoop();
    first.set(1);
    loop.reset();
    executor.runAll();
    second.set(1);
    executor.runAll();
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(ObservationLoopTest, actionMayDropItsOwnLoop) {
    std::unique_ptr<ObservationLoop> loop;
    int calls = 0;
    loop = std::make_unique<ObservationLoop>(executor, [&] {
        ++calls;
        if (first.get() == 1) {
            // The action resets the unique_ptr that owns the loop while the loop is running it;
            // the test expects the run to finish and loop to end up null.
            loop.reset();
        }
    });
    first.set(1);
    executor.runAll();
    // With the loop gone this write queues nothing, so calls stays at 2.
    first.set(2);
    executor.runAll();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(loop, nullptr);
}

} // namespace
} // namespace tarnel
