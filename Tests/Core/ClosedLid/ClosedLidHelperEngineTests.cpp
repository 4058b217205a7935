/*
 * Tests ClosedLidHelperEngine, which disables sleep by writing a sleep setting, keeps the
 * setting's earlier value in a record store, and holds a lease on a clock that heartbeats must
 * renew. enable reads the setting, saves a record the first time only and only then writes true.
 * restore writes the recorded value back and removes the record, enforceLease restores once the
 * lease has expired, and recoverIfNeeded writes back a record left by an earlier run. The fixture
 * builds the engine over fakes that count reads, writes, loads, saves and removes, with a date
 * function returning the member date.
 */
#include "ClosedLid/ClosedLidHelperEngine.h"
#include "ClosedLidEngineFakes.h"

#include <gtest/gtest.h>
#include <memory>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using test::FakeRecordStore;
using test::FakeSleepSetting;
using test::ManualLeaseClock;

// Distinct errors let each test tell which step's failure came back.
const ClosedLidError kReadError{"read broke"};
const ClosedLidError kWriteError{"write broke"};
const ClosedLidError kSaveError{"save broke"};
const ClosedLidError kRemoveError{"remove broke"};
// The later date shows that a second enable keeps the first record's date.
const Date kFirstDate = dateFromReferenceSeconds(800'000'000.25);
const Date kLaterDate = dateFromReferenceSeconds(800'000'100.5);

class ClosedLidHelperEngineTest : public testing::Test {
protected:
    FakeSleepSetting setting;
    FakeRecordStore store;
    ManualLeaseClock clock;
    Date date = kFirstDate;
    std::unique_ptr<ClosedLidHelperEngine> engine;

    void SetUp() override { makeEngine(); }

    // Rebuilding the engine over the same fakes acts as a fresh start that loads whatever record
    // the store still holds.
    void makeEngine() {
        engine =
            std::make_unique<ClosedLidHelperEngine>(setting, store, clock, [this] { return date; });
    }

    // Applied with the setting off before, then the counters cleared.
    void applyOverride() {
        // An ASSERT inside a void helper only leaves the helper, so the calling test keeps running
        // after a failure here.
        ASSERT_TRUE(engine->enable());
        setting.writes.clear();
        store.saves = store.removes = 0;
    }
};

TEST_F(ClosedLidHelperEngineTest, EnableSavesTheRecordBeforeDisablingSleep) {
    store.saveFailure = kSaveError;
    // With the save failing, enable must return before writing the setting.
    EXPECT_EQ(engine->enable(), std::unexpected(kSaveError));
    EXPECT_TRUE(setting.writes.empty()) << "the setting changed before the record was saved";

    store.saveFailure.reset();
    ASSERT_TRUE(engine->enable());
    // The record keeps the setting's value before the override (false) and the date function's
    // date; the lease starts at the current clock with a 25 s timeout.
    EXPECT_EQ(store.saved, (SleepOverrideRecord{false, kFirstDate}));
    EXPECT_EQ(setting.writes, std::vector<bool>{true});
    EXPECT_TRUE(engine->isApplied());
    ASSERT_TRUE(engine->lease());
    EXPECT_EQ(engine->lease()->lastRenewal, clock.current);
    EXPECT_EQ(engine->lease()->timeout, 25s);
}

TEST_F(ClosedLidHelperEngineTest, EnablingTwiceKeepsTheValueFromBeforeTheFirst) {
    applyOverride();
    date = kLaterDate;
    clock.advance(5s);
    ASSERT_TRUE(engine->enable());
    // The second enable still reads the setting (two reads in all) but neither saves again nor
    // changes the record, and it renews the lease.
    EXPECT_EQ(setting.reads, 2);
    EXPECT_EQ(store.saves, 0) << "the record was written again";
    EXPECT_EQ(store.saved, (SleepOverrideRecord{false, kFirstDate}));
    EXPECT_EQ(engine->lease()->lastRenewal, clock.current);

    ASSERT_TRUE(engine->restore());
    // restore writes back false from the first record, not anything seen at the second enable.
    EXPECT_EQ(setting.writes, (std::vector<bool>{true, false}));
}

TEST_F(ClosedLidHelperEngineTest, SleepAlreadyDisabledBeforeIsPutBackAsDisabled) {
    // Sleep already disabled beforehand, so restore writes true back and then removes the record.
    setting.value = true;
    applyOverride();
    EXPECT_EQ(store.saved->originalSleepDisabled, true);
    ASSERT_TRUE(engine->restore());
    EXPECT_EQ(setting.writes, std::vector<bool>{true});
    EXPECT_FALSE(store.saved);
}

// One row per failure mix: whether an override was applied first, which steps fail, the error
// enable must return, whether the override is applied afterwards and how many record removals were
// attempted.
struct EnableFailureCase {
    const char* name;
    bool appliedBefore;
    bool failRead;
    bool failSave;
    bool failWrite;
    ClosedLidError expected;
    bool appliedAfter;
    int removesAttempted;
};

class EnableFailure : public ClosedLidHelperEngineTest,
                      public testing::WithParamInterface<EnableFailureCase> {};

TEST_P(EnableFailure, LeavesTheStateOfTheTable) {
    const auto& c = GetParam();
    if (c.appliedBefore) {
        applyOverride();
    }
    // Taken before the 3 s advance, so a failed enable that renewed the lease would show up as a
    // changed lastRenewal.
    const auto leaseBefore = engine->lease();
    const auto recordBefore = store.saved;
    clock.advance(3s);
    if (c.failRead) {
        setting.readFailure = kReadError;
    }
    if (c.failSave) {
        store.saveFailure = kSaveError;
    }
    if (c.failWrite) {
        setting.writeFailure = kWriteError;
    }
    // A failing remove must not hide the first failure.
    store.removeFailure = kRemoveError;

    EXPECT_EQ(engine->enable(), std::unexpected(c.expected));
    EXPECT_EQ(engine->isApplied(), c.appliedAfter);
    EXPECT_EQ(store.removes, c.removesAttempted);
    EXPECT_EQ(engine->lease(), leaseBefore) << "a failure touched the lease";
    if (c.appliedBefore) {
        EXPECT_EQ(store.saved, recordBefore);
    } else if (c.failRead) {
        // A first enable whose read fails returns before saving anything.
        EXPECT_EQ(store.saves, 0);
    }
    // The override a failed first enable left nothing of: a restore writes nothing.
    if (!c.appliedAfter) {
        // Only the write and remove failures are cleared here; a save failure left set cannot
        // matter, because restore does not save.
        setting.writes.clear();
        setting.writeFailure.reset();
        store.removeFailure.reset();
        EXPECT_TRUE(engine->restore());
        EXPECT_TRUE(setting.writes.empty());
    }
}

// A first enable removes its saved record once after a failed save or write but never reaches the
// save after a failed read; an applied override neither saves nor removes.
INSTANTIATE_TEST_SUITE_P(
    ClosedLidHelperEngineTest, EnableFailure,
    testing::Values(
        EnableFailureCase{"ReadFailsFirst", false, true, false, false, kReadError, false, 0},
        EnableFailureCase{"SaveFailsFirst", false, false, true, false, kSaveError, false, 1},
        EnableFailureCase{"WriteFailsFirst", false, false, false, true, kWriteError, false, 1},
        EnableFailureCase{"ReadFailsApplied", true, true, false, false, kReadError, true, 0},
        EnableFailureCase{"WriteFailsApplied", true, false, false, true, kWriteError, true, 0},
        // An applied override never saves again, so a broken store cannot fail it.
        EnableFailureCase{"SaveBrokenApplied", true, false, true, true, kWriteError, true, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(ClosedLidHelperEngineTest, FailedWriteOnFirstEnableDeletesTheSavedRecord) {
    setting.writeFailure = kWriteError;
    EXPECT_EQ(engine->enable(), std::unexpected(kWriteError));
    // One save, then the record is removed again after the write failed, and no lease is left
    // behind.
    EXPECT_EQ(store.saves, 1);
    EXPECT_FALSE(store.saved);
    EXPECT_FALSE(engine->lease());
}

// With nothing applied, restore succeeds without writing, saving, removing or creating a lease.
TEST_F(ClosedLidHelperEngineTest, RestoreWithNothingAppliedTouchesNothing) {
    EXPECT_TRUE(engine->restore());
    EXPECT_TRUE(setting.writes.empty());
    EXPECT_EQ(store.saves + store.removes, 0);
    EXPECT_FALSE(engine->lease());
}

TEST_F(ClosedLidHelperEngineTest, FailedWriteBackKeepsEverythingForALaterTry) {
    applyOverride();
    const auto lease = engine->lease();
    setting.writeFailure = kWriteError;
    // A failed write-back keeps the override applied, the lease unchanged and the record stored,
    // so a second restore can finish the job.
    EXPECT_EQ(engine->restore(), std::unexpected(kWriteError));
    EXPECT_TRUE(engine->isApplied());
    EXPECT_EQ(engine->lease(), lease);
    EXPECT_TRUE(store.saved);

    setting.writeFailure.reset();
    EXPECT_TRUE(engine->restore());
    EXPECT_FALSE(engine->isApplied());
    EXPECT_FALSE(store.saved);
}

TEST_F(ClosedLidHelperEngineTest, FailedRemovalIsReportedButTheOverrideIsGone) {
    applyOverride();
    store.removeFailure = kRemoveError;
    // The setting was written back, so the override ends even though the removal failed and its
    // error is returned.
    EXPECT_EQ(engine->restore(), std::unexpected(kRemoveError));
    EXPECT_FALSE(engine->isApplied());
    EXPECT_FALSE(engine->lease());
    EXPECT_EQ(setting.writes, std::vector<bool>{false});
    // The survivor is found at the next start and written back once more.
    store.removeFailure.reset();
    makeEngine();
    // The record the failed removal left in the store makes the new engine recover and write false
    // a second time.
    EXPECT_EQ(engine->recoverIfNeeded(), true);
    EXPECT_EQ(setting.writes, (std::vector<bool>{false, false}));
}

TEST_F(ClosedLidHelperEngineTest, RecoversARecordLeftByAnEarlierRun) {
    store.saved = SleepOverrideRecord{true, kFirstDate};
    makeEngine();
    // Two loads: one by the engine SetUp built and one by this rebuild.
    EXPECT_EQ(store.loads, 2);
    EXPECT_TRUE(engine->isApplied());
    // A recovered record makes the engine applied but gives it no lease.
    EXPECT_FALSE(engine->lease());
    EXPECT_EQ(engine->recoverIfNeeded(), true);
    EXPECT_EQ(setting.writes, std::vector<bool>{true});
    EXPECT_FALSE(store.saved);
    EXPECT_FALSE(engine->isApplied());
    // After recovery removed the record, a second call returns false and writes nothing.
    EXPECT_EQ(engine->recoverIfNeeded(), false);
    EXPECT_EQ(setting.writes.size(), 1u);
}

TEST_F(ClosedLidHelperEngineTest, FailedRecoveryGetsAFreshLeaseThenRetriesEveryCheck) {
    store.saved = SleepOverrideRecord{false, kFirstDate};
    makeEngine();
    setting.writeFailure = kWriteError;
    EXPECT_EQ(engine->recoverIfNeeded(), std::unexpected(kWriteError));
    EXPECT_TRUE(engine->isApplied());

    // enforceLease with an applied override but no lease starts a fresh lease at the current clock
    // and writes nothing.
    EXPECT_EQ(engine->enforceLease(), false);
    ASSERT_TRUE(engine->lease());
    EXPECT_EQ(engine->lease()->lastRenewal, clock.current);
    EXPECT_EQ(setting.writes.size(), 1u) << "the fresh lease wrote the setting";

    clock.advance(25s);
    // Once that lease has run out, each check retries the write-back and returns its error until a
    // write succeeds.
    EXPECT_EQ(engine->enforceLease(), std::unexpected(kWriteError));
    EXPECT_EQ(engine->enforceLease(), std::unexpected(kWriteError));
    EXPECT_TRUE(engine->isApplied());
    setting.writeFailure.reset();
    EXPECT_EQ(engine->enforceLease(), true);
    EXPECT_FALSE(engine->isApplied());
    // Nothing is applied any more, so heartbeat has no lease to renew.
    EXPECT_EQ(engine->heartbeat(), false);
}

TEST_F(ClosedLidHelperEngineTest, LeaseRunsOutWithoutHeartbeats) {
    applyOverride();
    // Expiry is inclusive: 24,999 ms is still inside the 25 s lease and the next millisecond ends
    // it.
    clock.advance(24999ms);
    EXPECT_EQ(engine->enforceLease(), false);
    EXPECT_TRUE(setting.writes.empty());
    clock.advance(1ms);
    EXPECT_EQ(engine->enforceLease(), true);
    EXPECT_EQ(setting.writes, std::vector<bool>{false});
    EXPECT_FALSE(store.saved);
    EXPECT_EQ(engine->heartbeat(), false);
    EXPECT_EQ(engine->enforceLease(), false);
}

TEST_F(ClosedLidHelperEngineTest, HeartbeatsKeepTheOverrideApplied) {
    applyOverride();
    for (int beat = 0; beat < 10; ++beat) {
        // Each heartbeat 10 s after the last renewal keeps the lease alive, so 100 s pass without
        // a write-back.
        clock.advance(10s);
        EXPECT_EQ(engine->enforceLease(), false);
        EXPECT_TRUE(engine->heartbeat());
    }
    EXPECT_TRUE(engine->isApplied());
    EXPECT_TRUE(setting.writes.empty());
}

// A heartbeat with nothing applied returns false and does not create a lease for enforceLease to
// act on.
TEST_F(ClosedLidHelperEngineTest, HeartbeatWithNothingAppliedCreatesNoLease) {
    EXPECT_FALSE(engine->heartbeat());
    EXPECT_FALSE(engine->lease());
    EXPECT_EQ(engine->enforceLease(), false);
    EXPECT_FALSE(engine->lease());
}

TEST(ClosedLidHelperEngineLeaseTimeout, ShortLeaseForTestBuilds) {
    FakeSleepSetting setting;
    FakeRecordStore store;
    ManualLeaseClock clock;
    // The fifth constructor argument replaces the 25 s lease timeout, so this lease expires at
    // exactly 2 s.
    ClosedLidHelperEngine engine{setting, store, clock, ClosedLidHelperEngine::currentDate, 2s};
    ASSERT_TRUE(engine.enable());
    clock.advance(2s);
    EXPECT_EQ(engine.enforceLease(), true);
}

} // namespace
} // namespace tarnel
