// Escape, another window or client taking the keyboard and a press off the card close the panel,
// after a pending forced action is cancelled.
#include "PanelControllerFixture.h"

#include <cstdint>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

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

// The X server's pointer and keyboard as another program (or a desktop's shell) uses them, on a
// connection of the test's own: presses through XTEST, and grabs of the keyboard.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // A press and release of `button` at `at`, in the X server's pixels.
    void click(QPoint at, std::uint8_t button) {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()),
                            0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        sync();
    }

    // Takes the whole keyboard, as a shell's overview does, on a window of its own.
    void grabKeyboard() {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(connection_, window);
        std::free(
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, window, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr));
    }

    // A global shortcut's key of this client pressed and released: the X server gives the client
    // the keyboard while the key is down.
    void pressGrabbedKey(std::uint8_t keyCode) {
        xcb_grab_key(connection_, 1, root_, XCB_MOD_MASK_ANY, keyCode, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, keyCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        sync();
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keyCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        sync();
    }

private:
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

// A press where the window manager moves no focus (without one here, as on GNOME's empty desktop
// or Plasma's panel) closes the panel when it is off the card, whatever the button but the wheel;
// on the card it does nothing of the kind.
struct PressCase {
    const char* name;
    // The pressed point: off the card, or on its left edge half way down.
    bool onTheCard;
    std::uint8_t button;
    bool closes;
};

TARNEL_PRINTS_CASE_NAME(PressCase)

class PanelPressTest : public PanelClosingTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(PanelPressTest, APressOffTheCardClosesThePanel) {
    open();
    waitForKeyboardFocus();
    const PressCase& press = GetParam();
    const QPoint at =
        press.onTheCard ? cardOrigin() + QPoint(4, cardSize().height() / 2) : QPoint(20, 700);
    OtherClient().click(at, press.button);
    if (press.closes) {
        EXPECT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
    } else {
        // Long enough for the press to have been told.
        QTest::qWait(300);
        EXPECT_TRUE(panel->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, PanelPressTest,
                         ::testing::Values(PressCase{"primaryOffTheCard", false, 1, true},
                                           PressCase{"secondaryOffTheCard", false, 3, true},
                                           PressCase{"middleOffTheCard", false, 2, true},
                                           PressCase{"wheelOffTheCard", false, 4, false},
                                           PressCase{"primaryOnTheCard", true, 1, false}),
                         byName<PressCase>);

// The tray's item is off the card: its press closes the panel, and the activation its host sends
// on the release does not open it again.
TEST_F(PanelClosingTest, TheTraysClickThatClosesThePanelDoesNotOpenItAgain) {
    open(QPoint(700, 0));
    waitForKeyboardFocus();
    OtherClient().click(QPoint(700, 5), 1);
    ASSERT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
    panel->toggle(QPoint(700, 0));
    EXPECT_FALSE(panel->isVisible());
}

// A shell's overview, menu or switcher takes the keyboard with a grab, and the focus stays where
// it was: the panel closes. A global shortcut's key, which its program grabs only while it is
// down, leaves it open.
TEST_F(PanelClosingTest, AnotherClientsGrabOfTheKeyboardClosesThePanel) {
    open();
    waitForKeyboardFocus();
    OtherClient client;
    // F12's key code on the test server's keyboard.
    client.pressGrabbedKey(96);
    QTest::qWait(300);
    EXPECT_TRUE(panel->isVisible());
    client.grabKeyboard();
    EXPECT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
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
