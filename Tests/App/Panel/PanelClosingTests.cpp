// Escape and another window taking the keyboard close the panel, after a pending forced action is
// cancelled.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

class PanelClosingTest : public PanelControllerTest {};

TEST_F(PanelClosingTest, EscapeHidesThePanel) {
    open();
    waitForKeyboardFocus();
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
}

// Another window taking the keyboard is a click elsewhere: the panel closes, though it no longer
// closes on a loss of focus the X server has already undone.
TEST_F(PanelClosingTest, AnotherWindowTakingTheKeyboardHidesThePanel) {
    open();
    waitForKeyboardFocus();
    QWindow elsewhere;
    elsewhere.setGeometry(20, 500, 100, 100);
    elsewhere.show();
    elsewhere.requestActivate();
    EXPECT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
    EXPECT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
}

TEST_F(PanelClosingTest, EscapeCancelsAPendingForcedActionBeforeItHidesThePanel) {
    model->forcedEndAction().schedule(AgentEndAction::sleepNow, model->now());
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return isShown("forcedActionBanner"); }));
    waitForKeyboardFocus();

    QTest::keyClick(&window(), Qt::Key_Escape);

    EXPECT_FALSE(model->forcedEndAction().pending().has_value());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelClosingTest, TheForcedActionBannersCancelButtonCancelsIt) {
    model->forcedEndAction().schedule(AgentEndAction::shutDown, model->now());
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return isShown("cancelForcedActionButton"); }));
    click(item("cancelForcedActionButton"));
    EXPECT_FALSE(model->forcedEndAction().pending().has_value());
}

} // namespace
} // namespace tarnel::test
