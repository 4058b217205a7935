// The finished behaviour on a Qt loop: a synthetic Ctrl+Alt+Super+W released on a private X
// server starts a session of the real coordinator, and the next one stops it.
#include "FakeMonitors.h"
#include "General/Shortcut/GlobalShortcut.h"
#include "General/Shortcut/XcbGlobalShortcutKeyboard.h"
#include "KeyTypist.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "Scheduling/SystemClock.h"
#include "Session/SessionCoordinator.h"
#include "Session/SessionPreferences.h"
#include "ShortcutFakes.h"
#include "System/Loop/QtMainLoop.h"
#include "Timers/TimerfdDeadlineScheduler.h"
#include "Xvfb.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

namespace XKey = test::XKey;

// Enough for a keyboard: no window is drawn.
const std::string kScreen = "640x480x24";

// Pressed in this order and released in reverse, so W is the last down and the first up.
const std::vector<std::uint8_t> kCombination{XKey::controlLeft, XKey::altLeft, XKey::superLeft,
                                             XKey::w};

TEST(GlobalShortcutSessionToggleTest, releasedCombinationTogglesASessionOnTheQtLoop) {
    test::Xvfb xvfb{kScreen};
    // An Xvfb that failed to start has an empty display name; the assertion prints why.
    ASSERT_FALSE(xvfb.display().empty()) << xvfb.failure();
    test::KeyTypist typist(xvfb.display());
    // Creates the Qt application that QtMainLoop and processEvents need, before either is used.
    test::qtApplication();
    QtMainLoop loop;
    test::RecordingLogger logger;
    // The real coordinator, with fake power and thermal monitors so only the shortcut decides when
    // a session starts.
    auto coordinator = SessionCoordinator::create(
        SessionSettings::defaults(), Calendar::current(),
        {std::make_shared<SystemClock>(), std::make_shared<TimerfdDeadlineScheduler>(loop, logger),
         std::make_shared<test::FakePowerSourceMonitor>(),
         std::make_shared<test::FakeThermalMonitor>()},
        HelperStatus::notInstalled());
    const auto preferences = SessionPreferences::defaults();
    // Holds a weak_ptr so the handler never keeps the coordinator alive. Once the coordinator is
    // gone, a key-up does nothing. Each call flips the state: it stops an active session, or else
    // starts one with the default plan and ignores the start's result.
    const auto toggle = [weak = std::weak_ptr(coordinator), &preferences] {
        const auto coordinator = weak.lock();
        if (!coordinator) {
            return;
        }
        if (coordinator->state().isActive()) {
            coordinator->stop(EndReason::stoppedByUser());
        } else {
            (void)coordinator->start(preferences.plan(std::nullopt), preferences.options);
        }
    };

    // Connects to the private server through the same loop for events and posting.
    const auto keyboard = XcbGlobalShortcutKeyboard::connect(loop, loop, logger, xvfb.display());
    ASSERT_TRUE(keyboard.has_value());
    test::MemoryShortcutStore store;
    GlobalShortcut shortcut(*keyboard, store, logger);
    // Installing the handler is what grabs the stored combination.
    shortcut.setOnKeyUp(toggle);

    for (const auto key : kCombination) {
        typist.press(key);
    }
    typist.sync();
    // The keyboard's own round trip brings every event sent before it; its reading is posted.
    (*keyboard)->modifierMasks();
    // Runs the posted reading, so every press has been handled before the check.
    QCoreApplication::processEvents();
    EXPECT_FALSE(coordinator->state().isActive()) << "started at the press";
    for (auto key = kCombination.rbegin(); key != kCombination.rend(); ++key) {
        typist.release(*key);
    }
    typist.sync();
    // Only the releases may start the session; the loop runs until it is active.
    ASSERT_TRUE(test::runQtLoopUntil([&] { return coordinator->state().isActive(); }));

    // A full press-and-release of the same combination must stop the session the first one
    // started.
    typist.type(kCombination);
    typist.sync();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !coordinator->state().isActive(); }));
    // No log line: neither the grab nor the session reported a failure.
    EXPECT_TRUE(logger.lines.empty());
}

} // namespace
} // namespace tarnel
