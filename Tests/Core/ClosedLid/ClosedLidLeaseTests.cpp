/*
 * Tests the ClosedLidLease timing rules and SleepOverrideLedger bookkeeping. A lease expires at
 * lastRenewal plus timeout, inclusive, and renewing with an earlier instant keeps the later
 * renewal. The ledger keeps the first record it prepares, reports that recovery is needed while it
 * holds one, and hands the original value back once through prepareRestore before emptying.
 */
#include "ClosedLid/ClosedLidLease.h"
#include "ClosedLid/LeaseClock.h"
#include "ClosedLid/SleepOverrideLedger.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
using Lease = ClosedLidLease<LeaseInstant>;

const LeaseInstant kStart{100s};

TEST(ClosedLidLease, ExpiresExactlyAtTheTimeout) {
    const Lease lease{kStart, Lease::defaultTimeout};
    EXPECT_EQ(lease.expiresAt(), kStart + 25s);
    EXPECT_FALSE(lease.isExpired(kStart + 24999ms));
    // One nanosecond before the 25 s mark is still valid; the mark itself is expired.
    EXPECT_FALSE(lease.isExpired(kStart + 25s - 1ns));
    EXPECT_TRUE(lease.isExpired(kStart + 25s));
    EXPECT_TRUE(lease.isExpired(kStart + 1h));
}

TEST(ClosedLidLease, RenewalNeverMovesBackwards) {
    Lease lease{kStart, Lease::defaultTimeout};
    lease.renew(kStart - 5s);
    EXPECT_EQ(lease.lastRenewal, kStart);
    lease.renew(kStart + 10s);
    EXPECT_EQ(lease.lastRenewal, kStart + 10s);
    EXPECT_EQ(lease.timeout, Lease::defaultTimeout);
    // After renewing at +10 s, expiry moves to 10 + 25 = 35 s.
    EXPECT_FALSE(lease.isExpired(kStart + 34s));
    EXPECT_TRUE(lease.isExpired(kStart + 35s));
}

TEST(ClosedLidLease, HeartbeatsComeWellWithinTheTimeout) {
    EXPECT_EQ(Lease::heartbeatInterval, 10s);
    // Two 10 s heartbeats (20 s) still fit inside the 25 s timeout.
    EXPECT_LT(2 * Lease::heartbeatInterval, Lease::defaultTimeout);
}

TEST(SleepOverrideLedger, KeepsTheFirstRecordWhateverLaterArgumentsSay) {
    SleepOverrideLedger ledger;
    EXPECT_FALSE(ledger.needsRecovery());
    const Date first = dateFromReferenceSeconds(10);
    const auto record = ledger.prepareApply(false, first);
    EXPECT_EQ(record, (SleepOverrideRecord{false, first}));
    // Later arguments are ignored: the record stays false at the first date.
    EXPECT_EQ(ledger.prepareApply(true, dateFromReferenceSeconds(99)), record);
    EXPECT_TRUE(ledger.needsRecovery());
    EXPECT_EQ(ledger.prepareRestore(), false);
    EXPECT_FALSE(ledger.needsRecovery());
    // A second restore finds nothing to restore.
    EXPECT_EQ(ledger.prepareRestore(), std::nullopt);
}

TEST(SleepOverrideLedger, StartsFromThePersistedRecord) {
    const SleepOverrideRecord persisted{true, dateFromReferenceSeconds(5)};
    SleepOverrideLedger ledger{persisted};
    EXPECT_TRUE(ledger.needsRecovery());
    EXPECT_EQ(ledger.prepareRestore(), true);
    // After restoring, a ledger built from a persisted record equals an empty one.
    EXPECT_EQ(ledger, SleepOverrideLedger{});
}

} // namespace
} // namespace tarnel
