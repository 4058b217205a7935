/*
 * Checks how closedLidCard turns a closed-lid status, an optional last start refusal and the
 * four-item checklist into the card's subtitle, switch visibility and detail area, and how
 * checklistCells labels that checklist. Inputs come from cardIn, which fixes everything except
 * status and refusal, so each case shows the effect of the status alone. Separate tests cover the
 * absent card, the refusal line and the two engaged states.
 */
#include "CaseName.h"
#include "Panel/Views/ClosedLidCard.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using Item = ClosedLidChecklist::Item;
using DetailKind = ClosedLidDetail::Kind;

// Each item state appears at least once, with ok twice, so the cell test covers every mapping in
// reading order.
const ClosedLidChecklist kChecklist{Item::ok, Item::pending, Item::failed, Item::ok};

// Every input carries the same true flag and the fixed checklist; only status and refusal vary.
ClosedLidCardInput cardIn(ClosedLidStatus status,
                          std::optional<StartRefusal> refusal = std::nullopt) {
    return ClosedLidCardInput{status, true, refusal, kChecklist};
}

struct CardCase {
    const char* name;
    ClosedLidStatus status;
    std::optional<RowSubtitle> subtitle;
    bool toggle;
    DetailKind detail;
    std::string detailText;
    std::optional<ClosedLidButton> button;
};

TARNEL_PRINTS_CASE_NAME(CardCase)

class ClosedLidCardTest : public ::testing::TestWithParam<CardCase> {};

// No refusal is stored here, so the detail never carries one, even for statuses that show a
// refusal line.
TEST_P(ClosedLidCardTest, SubtitleSwitchAndDetailByStatus) {
    const CardCase& c = GetParam();
    const ClosedLidCardView card = closedLidCard(cardIn(c.status));
    ASSERT_TRUE(card.isPresent);
    EXPECT_EQ(card.systemImage, "laptopcomputer");
    EXPECT_EQ(card.title, "Closed Lid");
    EXPECT_EQ(card.subtitle, c.subtitle);
    EXPECT_EQ(card.isToggleVisible, c.toggle);
    EXPECT_TRUE(card.isOn);
    EXPECT_EQ(card.detail.kind, c.detail);
    EXPECT_EQ(card.detail.text, c.detailText);
    EXPECT_EQ(card.detail.button, c.button);
    EXPECT_FALSE(card.detail.refusal.has_value());
}

// Warning symbol shared by the blocked and failed subtitles.
const std::string kWarn{"exclamationmark.circle.fill"};

// Unsupported, not configured, awaiting approval and failed hide the switch and explain the state
// or offer a button. Blocked, off and ready show the switch with a refusal line. Verifying and
// canCloseLid drop the subtitle and show the engaged detail. Blocked subtitles carry their reason,
// such as a battery at 12%.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ClosedLidCardTest,
    ::testing::Values(
        CardCase{"UnsignedBuild",
                 ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild),
                 RowSubtitle{"Unavailable in this build", std::nullopt, Tint::none}, false,
                 DetailKind::explanation,
                 "Requires the installed copy of the app. Build it for the prefix /usr, install "
                 "it with cmake --install and start it from there.",
                 std::nullopt},
        CardCase{"NoServiceManagerOffersNoRetry",
                 ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::noServiceManager),
                 RowSubtitle{"Requires systemd", std::nullopt, Tint::none}, false,
                 DetailKind::explanation,
                 "Closed-lid mode needs systemd, which isn't running on this computer.",
                 std::nullopt},
        CardCase{"BlockedBattery", ClosedLidStatus::blocked(ClosedLidBlocker::batteryTooLow(12)),
                 RowSubtitle{"Battery too low (12%)", kWarn, Tint::statusWarning}, true,
                 DetailKind::refusalLine, "", std::nullopt},
        CardCase{"BlockedHeat", ClosedLidStatus::blocked(ClosedLidBlocker::tooHot()),
                 RowSubtitle{"Computer too hot", kWarn, Tint::statusWarning}, true,
                 DetailKind::refusalLine, "", std::nullopt},
        CardCase{"NotConfigured", ClosedLidStatus::notConfigured(),
                 RowSubtitle{"Not set up", std::nullopt, Tint::none}, false, DetailKind::setUp,
                 "Installs a small system component once, so the computer stays awake with the "
                 "lid closed.",
                 ClosedLidButton{"Set Up\u2026", ClosedLidButtonAction::install}},
        CardCase{"AwaitingApproval", ClosedLidStatus::awaitingApproval(),
                 RowSubtitle{"Waiting for your approval", std::nullopt, Tint::none}, false,
                 DetailKind::approval, "Confirm with your password to finish setup.",
                 ClosedLidButton{"Ask Again", ClosedLidButtonAction::openLoginItemsSettings}},
        CardCase{"HelperFailed", ClosedLidStatus::helperFailed(),
                 RowSubtitle{"Component not responding", kWarn, Tint::statusWarning}, false,
                 DetailKind::tryAgain, "",
                 ClosedLidButton{"Try Again", ClosedLidButtonAction::retry}},
        CardCase{"Off", ClosedLidStatus::off(),
                 RowSubtitle{"Stay awake with the lid closed", std::nullopt, Tint::none}, true,
                 DetailKind::refusalLine, "", std::nullopt},
        CardCase{"Ready", ClosedLidStatus::ready(),
                 RowSubtitle{"Ready at start", "checkmark.circle.fill", Tint::statusActive}, true,
                 DetailKind::refusalLine, "", std::nullopt},
        CardCase{"Verifying", ClosedLidStatus::verifying(), std::nullopt, true, DetailKind::engaged,
                 "", std::nullopt},
        CardCase{"CanCloseLid", ClosedLidStatus::canCloseLid(), std::nullopt, true,
                 DetailKind::engaged, "", std::nullopt}),
    [](const ::testing::TestParamInfo<CardCase>& info) { return info.param.name; });

// With no built-in display the card is absent, not shown as unsupported.
TEST(ClosedLidCardPresenceTest, NoBuiltInDisplayTakesNoSpace) {
    EXPECT_FALSE(closedLidCard(cardIn(ClosedLidStatus::unsupported(
                                   ClosedLidUnsupportedReason::noBuiltInDisplay)))
                     .isPresent);
}

TEST(ClosedLidRefusalLineTest, LastRefusalShowsWithItsSymbolAndMessage) {
    // A stored battery refusal at 8% appears as a warning line under the off status, with a
    // battery symbol.
    const ClosedLidCardView card =
        closedLidCard(cardIn(ClosedLidStatus::off(), StartRefusal::batteryTooLow(8)));
    ASSERT_TRUE(card.detail.refusal.has_value());
    EXPECT_EQ(*card.detail.refusal,
              (InfoLineContent{"battery.25percent", "Battery at 8%, too low to start.",
                               Tint::statusWarning}));
    // Statuses without a refusal line never show one, whatever is stored.
    EXPECT_FALSE(closedLidCard(cardIn(ClosedLidStatus::notConfigured(), StartRefusal::tooHot()))
                     .detail.refusal.has_value());
}

TEST(ClosedLidEngagedTest, LidMessageAboveTheChecklist) {
    // Both engaged statuses show the lid message above the cells from checklistCells; only the
    // flag and the text differ.
    const ClosedLidCardView verifying = closedLidCard(cardIn(ClosedLidStatus::verifying()));
    EXPECT_EQ(verifying.detail.lidMessage, (SessionLidMessage{false, "Checking\u2026"}));
    EXPECT_EQ(verifying.detail.checklist, checklistCells(kChecklist));
    EXPECT_EQ(closedLidCard(cardIn(ClosedLidStatus::canCloseLid())).detail.lidMessage,
              (SessionLidMessage{true, "You can close the lid"}));
}

TEST(ChecklistCellsTest, ReadingOrderSymbolsTintsAndSpokenLabels) {
    // Each item becomes its name, a symbol and tint for its state, and a spoken label that joins
    // the two: ok is an active checkmark, pending is a dashed circle in textSecondary, and failed
    // is a warning exclamation read as needs attention.
    EXPECT_EQ(checklistCells(kChecklist),
              (std::vector<ChecklistCell>{
                  {"Component", "checkmark.circle.fill", Tint::statusActive, "Component, OK"},
                  {"Charger", "circle.dashed", Tint::textSecondary, "Charger, pending"},
                  {"Temperature", "exclamationmark.circle.fill", Tint::statusWarning,
                   "Temperature, needs attention"},
                  {"Session", "checkmark.circle.fill", Tint::statusActive, "Session, OK"}}));
}

} // namespace
} // namespace tarnel
