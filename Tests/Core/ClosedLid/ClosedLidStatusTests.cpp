/*
 * Tests the value semantics of ClosedLidChecklist, ClosedLidStatus and HelperStatus: when a
 * checklist counts as all clear, and how statuses compare, including any blocker or
 * unsupported-reason payload.
 */
#include "ClosedLid/ClosedLidChecklist.h"
#include "ClosedLid/ClosedLidStatus.h"
#include "ClosedLid/HelperStatus.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using Item = ClosedLidChecklist::Item;

// A single pending item is enough to stop the checklist from being all clear.
TEST(ClosedLidChecklistTest, AllClearOnlyWhenEveryItemIsOk) {
    EXPECT_TRUE((ClosedLidChecklist{Item::ok, Item::ok, Item::ok, Item::ok}).isAllClear());
    EXPECT_FALSE((ClosedLidChecklist{Item::ok, Item::ok, Item::ok, Item::pending}).isAllClear());
    // A failure in any of the first three positions, with the rest ok, also blocks all-clear.
    const ClosedLidChecklist oneFailed[] = {
        {Item::failed, Item::ok, Item::ok, Item::ok},
        {Item::ok, Item::failed, Item::ok, Item::ok},
        {Item::ok, Item::ok, Item::failed, Item::ok},
    };
    for (const ClosedLidChecklist& checklist : oneFailed) {
        EXPECT_FALSE(checklist.isAllClear());
    }
    // Equality is by position: the same pending item in a different slot makes a different
    // checklist.
    EXPECT_NE((ClosedLidChecklist{Item::ok, Item::ok, Item::ok, Item::pending}),
              (ClosedLidChecklist{Item::ok, Item::ok, Item::pending, Item::ok}));
}

TEST(ClosedLidStatusTest, EqualityIncludesPayloads) {
    EXPECT_EQ(ClosedLidStatus::blocked(ClosedLidBlocker::tooHot()),
              ClosedLidStatus::blocked(ClosedLidBlocker::tooHot()));
    EXPECT_NE(ClosedLidStatus::blocked(ClosedLidBlocker::tooHot()),
              ClosedLidStatus::blocked(ClosedLidBlocker::chargerRequired()));
    // The battery payload takes part in equality, so 15 and 16 differ.
    EXPECT_NE(ClosedLidStatus::blocked(ClosedLidBlocker::batteryTooLow(15)),
              ClosedLidStatus::blocked(ClosedLidBlocker::batteryTooLow(16)));
    EXPECT_NE(ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay),
              ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild));
    EXPECT_NE(ClosedLidStatus::ready(), ClosedLidStatus::off());
    EXPECT_NE(ClosedLidStatus::verifying(), ClosedLidStatus::canCloseLid());
    EXPECT_EQ(ClosedLidStatus::blocked(ClosedLidBlocker::batteryTooLow(15)).blocker(),
              ClosedLidBlocker::batteryTooLow(15));
    // A status that carries no blocker reports nullopt from blocker().
    EXPECT_EQ(ClosedLidStatus::notConfigured().blocker(), std::nullopt);
}

TEST(HelperStatusTest, EqualityIncludesTheUnsupportedReason) {
    EXPECT_EQ(HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild),
              HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild));
    EXPECT_NE(HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild),
              HelperStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay));
    EXPECT_NE(HelperStatus::notInstalled(), HelperStatus::failed());
    // isReady holds for ready; awaitingApproval is not ready.
    EXPECT_TRUE(HelperStatus::ready().isReady());
    EXPECT_FALSE(HelperStatus::awaitingApproval().isReady());
    // unsupportedReason hands back the reason the status was built with.
    EXPECT_EQ(
        HelperStatus::unsupported(ClosedLidUnsupportedReason::noBuiltInDisplay).unsupportedReason(),
        ClosedLidUnsupportedReason::noBuiltInDisplay);
}

} // namespace
} // namespace tarnel
