// The shortcut on a real X server (a private Xvfb per test), with keys sent through XTEST: the
// initial entry from the server's layout, the grab with CapsLock and NumLock, one action per press
// at its release, and the failures that leave the application without a handler.
#include "General/Shortcut/GlobalShortcut.h"
#include "General/Shortcut/XcbGlobalShortcutKeyboard.h"
#include "KeyTypist.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "ShortcutFakes.h"
#include "System/Loop/QtMainLoop.h"
#include "Xvfb.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

using namespace std::chrono_literals;
namespace XKey = test::XKey;

// Enough for a keyboard: no window is drawn.
const std::string kX11Screen = "640x480x24";

// The user-defaults key holding the shortcut's entry.
const std::string kShortcutKey = "GlobalShortcut_toggleSession";
// Only ends a broken run sooner; nothing here waits for time to pass.
constexpr auto kPatience = 10s;
// X state bits Control, Mod1 and Mod4, the initial combination's modifiers on the server's usual
// map.
constexpr std::uint16_t kControlAltSuper = 4 | 8 | 64;
const std::vector<std::uint8_t> kModifiers{XKey::controlLeft, XKey::altLeft, XKey::superLeft};

// Encodes with the component's own encoder, as stored in user defaults.
OrderedJSON storedEntryOf(StoredShortcut shortcut) {
    return GlobalShortcutEntry::encoded(shortcut);
}

// Members are built in declaration order: the Xvfb before the typist that connects to its display,
// and the Qt application before the loop that needs it.
class GlobalShortcutX11Test : public ::testing::Test {
protected:
    // Stops the test when the private server did not start or the typist could not connect.
    void SetUp() override {
        ASSERT_FALSE(xvfb.display().empty()) << xvfb.failure();
        ASSERT_TRUE(typist.connected());
    }

    // Gives nullptr instead of an error, so callers can assert on it or pass it straight to
    // GlobalShortcut.
    std::shared_ptr<XcbGlobalShortcutKeyboard> connectKeyboard() {
        auto keyboard = XcbGlobalShortcutKeyboard::connect(loop, loop, logger, xvfb.display());
        return keyboard ? *keyboard : nullptr;
    }

    // Keeps the keyboard in the fixture, because settle() calls it.
    std::unique_ptr<GlobalShortcut> shortcutWithHandler() {
        keyboard = connectKeyboard();
        auto shortcut = std::make_unique<GlobalShortcut>(keyboard, store, logger);
        shortcut->setOnKeyUp([this] { ++keyUps; });
        return shortcut;
    }

    // Returns once the keyboard has handled every event the server sent it for what the typist
    // sent before: the typist's round trip orders its input before the keyboard's request, and
    // the keyboard's round trip brings every earlier event along with the reply.
    void settle() {
        typist.sync();
        keyboard->modifierMasks();
        // Runs the handling the keyboard posted after its reply, including the handler itself.
        QCoreApplication::processEvents();
    }

    // Modifiers first, W last, as a user presses them.
    void pressCombination() {
        for (const auto key : kModifiers) {
            typist.press(key);
        }
        typist.press(XKey::w);
    }

    // W is released first, and it is that release which acts; the modifiers come up afterwards.
    void releaseCombination() {
        typist.release(XKey::w);
        for (const auto key : kModifiers) {
            typist.release(key);
        }
    }

    test::Xvfb xvfb{kX11Screen};
    test::KeyTypist typist{xvfb.display()};
    QCoreApplication& application = test::qtApplication();
    QtMainLoop loop;
    test::RecordingLogger logger;
    test::MemoryShortcutStore store;
    std::shared_ptr<XcbGlobalShortcutKeyboard> keyboard;
    int keyUps = 0;
};

// On the server's default layout the key typing W is 13, stored with exactly this JSON.
TEST_F(GlobalShortcutX11Test, usLayoutGivesTheInitialEntryOfCtrlAltSuperW) {
    const auto shortcut = shortcutWithHandler();
    EXPECT_EQ(store.entries.at(kShortcutKey),
              OrderedJSON::string(R"({"carbonKeyCode":13,"carbonModifiers":6400})"));
    EXPECT_EQ(shortcut->displayText(), "Ctrl+Alt+Super+W");
    EXPECT_TRUE(shortcut->isGrabbed());
    EXPECT_TRUE(logger.lines.empty());
}

// On the French layout the stored key is 6, yet the text still shows W, because the label is read
// from the layout.
TEST_F(GlobalShortcutX11Test, frenchLayoutGivesTheKeyThatTypesWThere) {
    ASSERT_TRUE(test::setKeyboardLayout(xvfb.display(), "fr"));
    const auto shortcut = shortcutWithHandler();
    EXPECT_EQ(store.entries.at(kShortcutKey),
              OrderedJSON::string(R"({"carbonKeyCode":6,"carbonModifiers":6400})"));
    EXPECT_EQ(shortcut->displayText(), "Ctrl+Alt+Super+W");

    // On the French layout the key typing "w" is the one at the Z place.
    for (const auto key : kModifiers) {
        typist.press(key);
    }
    typist.type({XKey::z});
    for (const auto key : kModifiers) {
        typist.release(key);
    }
    settle();
    EXPECT_EQ(keyUps, 1);
}

// The keyboard reads the layout at each call rather than once at connection: after the switch, W
// is typed by key 6 and key 13 is labelled Z.
TEST_F(GlobalShortcutX11Test, layoutSwitchedAfterConnectingIsFollowed) {
    keyboard = connectKeyboard();
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(keyboard->inCurrentLayout(U'w'), 13);
    ASSERT_TRUE(test::setKeyboardLayout(xvfb.display(), "fr"));
    EXPECT_EQ(keyboard->inCurrentLayout(U'w'), 6);
    EXPECT_EQ(keyboard->keyLabel(13), "Z");
}

struct KeptStoredEntry {
    std::string name;
    friend void PrintTo(const KeptStoredEntry& value, std::ostream* out) { *out << value.name; }
    OrderedJSON entry;
};

class GlobalShortcutX11KeptEntryTest : public GlobalShortcutX11Test,
                                       public ::testing::WithParamInterface<KeptStoredEntry> {};

// An existing entry is kept even when the French layout would give another key; writes stays 0.
TEST_P(GlobalShortcutX11KeptEntryTest, existingEntryIsNeverOverwrittenByAnotherLayout) {
    ASSERT_TRUE(test::setKeyboardLayout(xvfb.display(), "fr"));
    store.entries[kShortcutKey] = GetParam().entry;
    const auto shortcut = shortcutWithHandler();
    EXPECT_EQ(store.entries.at(kShortcutKey), GetParam().entry);
    EXPECT_EQ(store.writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, GlobalShortcutX11KeptEntryTest,
    ::testing::Values(KeptStoredEntry{"usInitial", storedEntryOf(ShortcutCombination{13, 6400})},
                      KeptStoredEntry{"removed", OrderedJSON::boolean(false)}),
    [](const ::testing::TestParamInfo<KeptStoredEntry>& info) { return info.param.name; });

// Lock keys toggled on before the combination is pressed.
struct LockCase {
    std::string name;
    friend void PrintTo(const LockCase& value, std::ostream* out) { *out << value.name; }
    std::vector<std::uint8_t> locks;
};

class GlobalShortcutX11LockTest : public GlobalShortcutX11Test,
                                  public ::testing::WithParamInterface<LockCase> {};

// With CapsLock, NumLock or both on, the combination must still be caught: no action at the press,
// one at the release.
TEST_P(GlobalShortcutX11LockTest, pressAndReleaseRunTheHandlerOnceAtTheRelease) {
    const auto shortcut = shortcutWithHandler();
    for (const auto lock : GetParam().locks) {
        typist.toggleLock(lock);
    }
    pressCombination();
    settle();
    EXPECT_EQ(keyUps, 0) << "acted at the press";
    releaseCombination();
    settle();
    EXPECT_EQ(keyUps, 1);
    EXPECT_TRUE(logger.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Locks, GlobalShortcutX11LockTest,
    ::testing::Values(LockCase{"noLock", {}}, LockCase{"numLockOn", {XKey::numLock}},
                      LockCase{"capsLockOn", {XKey::capsLock}},
                      LockCase{"bothLocksOn", {XKey::numLock, XKey::capsLock}}),
    [](const ::testing::TestParamInfo<LockCase>& info) { return info.param.name; });

// Two extra presses of W while it is held stand for the server's key repeat; only the single
// release acts.
TEST_F(GlobalShortcutX11Test, keyHeldWithRepeatedPressesActsOnceAtItsRelease) {
    const auto shortcut = shortcutWithHandler();
    pressCombination();
    typist.press(XKey::w);
    typist.press(XKey::w);
    settle();
    EXPECT_EQ(keyUps, 0);
    releaseCombination();
    settle();
    EXPECT_EQ(keyUps, 1);
}

// Fewer modifiers, none, or one extra modifier must not match; the grab only catches the exact
// combination.
TEST_F(GlobalShortcutX11Test, otherCombinationsOfTheKeyDoNothing) {
    const auto shortcut = shortcutWithHandler();
    typist.type({XKey::controlLeft, XKey::altLeft, XKey::w});
    typist.type({XKey::w});
    typist.type({XKey::controlLeft, XKey::altLeft, XKey::superLeft, XKey::shiftLeft, XKey::w});
    settle();
    EXPECT_EQ(keyUps, 0);
}

// Only Ctrl+Shift+Z acts after recording; the former combination no longer reaches the handler, so
// one action in all.
TEST_F(GlobalShortcutX11Test, recordedCombinationReplacesTheGrabbedOne) {
    const auto shortcut = shortcutWithHandler();
    shortcut->beginRecording();
    shortcut->recordKey(XKey::z, 4 | 1);
    EXPECT_EQ(shortcut->displayText(), "Ctrl+Shift+Z");
    typist.type({XKey::controlLeft, XKey::altLeft, XKey::superLeft, XKey::w});
    typist.type({XKey::controlLeft, XKey::shiftLeft, XKey::z});
    settle();
    EXPECT_EQ(keyUps, 1);
}

// The recorder takes the combination at its press, and the shortcut grabs it at once, while its
// keys are still down: held past the server's repeat delay, the key's repeated presses then come to
// the new grab.
struct HeldWhileRecordedCase {
    // Says whether the keys stay down until the server repeats the key.
    std::string name;
    friend void PrintTo(const HeldWhileRecordedCase& value, std::ostream* out) {
        *out << value.name;
    }
    // True makes the test wait until the new grab has taken the keyboard before releasing.
    bool heldUntilRepeated;
};

// Runs the fixture's setup for each hold case.
class GlobalShortcutX11HeldWhileRecordedTest
    : public GlobalShortcutX11Test,
      public ::testing::WithParamInterface<HeldWhileRecordedCase> {};

// A focused window receives the keys while no grab holds them, including the releases that end the
// recording hold.
TEST_P(GlobalShortcutX11HeldWhileRecordedTest, thatHoldNeverActsButTheNextPressDoes) {
    ASSERT_TRUE(typist.focusAWindow());
    const auto shortcut = shortcutWithHandler();
    const std::vector<std::uint8_t> combination{XKey::controlLeft, XKey::shiftLeft, XKey::z};
    shortcut->beginRecording();
    for (const auto key : combination) {
        typist.press(key);
    }
    settle();
    // As the recorder's window reports the press.
    shortcut->recordKey(XKey::z, 4 | 1);
    ASSERT_EQ(shortcut->displayText(), "Ctrl+Shift+Z");
    // Without this wait, the keys are released before any repeat reaches the grab.
    if (GetParam().heldUntilRepeated) {
        // The first repeated press activates the grab, which then holds the keyboard.
        ASSERT_TRUE(
            test::runQtLoopUntil([&] { return typist.keyboardIsGrabbedByAnother(); }, kPatience));
    }
    for (auto key = combination.rbegin(); key != combination.rend(); ++key) {
        typist.release(*key);
    }
    settle();
    // The hold that recorded the combination must not act, whether its release came to the grab or
    // to the window.
    EXPECT_EQ(keyUps, 0) << "the hold that recorded the combination acted";

    // A release that went to the focused window ends the hold once the key is found up.
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !keyboard->waitsForKeyUp(); }, kPatience));
    typist.type(combination);
    settle();
    EXPECT_EQ(keyUps, 1);
    EXPECT_TRUE(logger.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Holds, GlobalShortcutX11HeldWhileRecordedTest,
    ::testing::Values(HeldWhileRecordedCase{"releasedBeforeTheServerRepeats", false},
                      HeldWhileRecordedCase{"heldUntilTheServerRepeats", true}),
    [](const ::testing::TestParamInfo<HeldWhileRecordedCase>& info) { return info.param.name; });

// Another client holds Ctrl+Alt+Super+W first, so the shortcut's grab fails with the one line that
// names it.
TEST_F(GlobalShortcutX11Test, combinationAnotherClientGrabbedLeavesNoHandlerAndLogsOneLine) {
    ASSERT_TRUE(typist.grabKey(XKey::w, kControlAltSuper));
    const auto shortcut = shortcutWithHandler();
    EXPECT_FALSE(shortcut->isGrabbed());
    ASSERT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].message,
              "Raccourci global Ctrl+Alt+Super+W désactivé : une autre application l'utilise déjà");
}

// The refused recording keeps the stored combination: endRecording grabs it again and the text is
// unchanged.
TEST_F(GlobalShortcutX11Test, recorderRefusesACombinationAnotherClientGrabbed) {
    ASSERT_TRUE(typist.grabKey(XKey::z, 4 | 1));
    const auto shortcut = shortcutWithHandler();
    shortcut->beginRecording();
    EXPECT_EQ(
        shortcut->recordKey(XKey::z, 4 | 1),
        RecorderOutcome{RecorderOutcome::Refused{RecorderRefusal::takenByAnotherApplication}});
    shortcut->endRecording();
    EXPECT_TRUE(shortcut->isGrabbed());
    EXPECT_EQ(shortcut->displayText(), "Ctrl+Alt+Super+W");
}

// An entry without carbonModifiers is damaged: the combination typed does nothing and one line is
// logged.
TEST_F(GlobalShortcutX11Test, damagedEntryLeavesNoHandlerAndLogsOneLine) {
    store.entries[kShortcutKey] = OrderedJSON::string("{\"carbonKeyCode\":13}");
    const auto shortcut = shortcutWithHandler();
    typist.type({XKey::controlLeft, XKey::altLeft, XKey::superLeft, XKey::w});
    settle();
    EXPECT_EQ(keyUps, 0);
    EXPECT_FALSE(shortcut->isGrabbed());
    EXPECT_EQ(logger.lines.size(), 1U);
}

// With the server gone, one line is logged and the text falls back to Key 13, since no layout can
// name the key.
TEST_F(GlobalShortcutX11Test, lostServerIsLoggedOnceAndLeavesTheShortcutOff) {
    const auto shortcut = shortcutWithHandler();
    xvfb.stop();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !logger.lines.empty(); }, kPatience));
    EXPECT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].message,
              "Connexion au serveur X perdue : raccourci global désactivé");
    // With no server, the layout cannot label key 13, so the text falls back to its number.
    EXPECT_EQ(shortcut->displayText(), "Ctrl+Alt+Super+Key 13");
}

// The display passed to connect, or nullopt for none, and the error expected for it.
struct MissingDisplayCase {
    std::string name;
    friend void PrintTo(const MissingDisplayCase& value, std::ostream* out) { *out << value.name; }
    std::optional<std::string> display;
    XcbKeyboardError error;
};

// Builds its own application, loop and logger, without a server, so no Xvfb is started.
class GlobalShortcutNoDisplayTest : public ::testing::TestWithParam<MissingDisplayCase> {};

// DISPLAY is removed while connect runs, so only the display passed in is used. It is restored
// before any assertion can end the test, and later tests find it as it was.
TEST_P(GlobalShortcutNoDisplayTest, noKeyboardAndOneLogLine) {
    // A Wayland session without X: no DISPLAY at all.
    const char* saved = std::getenv("DISPLAY");
    const std::optional<std::string> previous =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    unsetenv("DISPLAY");
    test::qtApplication();
    QtMainLoop loop;
    test::RecordingLogger logger;
    const auto keyboard =
        XcbGlobalShortcutKeyboard::connect(loop, loop, logger, GetParam().display);
    if (previous) {
        setenv("DISPLAY", previous->c_str(), 1);
    }
    // connect returns an error, not a keyboard, and logs one line in the shortcut's category.
    ASSERT_FALSE(keyboard.has_value());
    EXPECT_EQ(keyboard.error(), GetParam().error);
    ASSERT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].category, "global-shortcut");

    // A shortcut without a keyboard installs its handler silently: no grab and no second log line.
    test::MemoryShortcutStore store;
    GlobalShortcut shortcut(nullptr, store, logger);
    shortcut.setOnKeyUp([] {});
    EXPECT_FALSE(shortcut.isGrabbed());
    EXPECT_EQ(logger.lines.size(), 1U);
}

// Unset and empty DISPLAY both give noDisplay. A socket path with no server behind it gives
// cannotConnect.
INSTANTIATE_TEST_SUITE_P(
    Displays, GlobalShortcutNoDisplayTest,
    ::testing::Values(
        MissingDisplayCase{"displayUnset", std::nullopt, XcbKeyboardError::noDisplay},
        MissingDisplayCase{"displayEmpty", std::string(), XcbKeyboardError::noDisplay},
        MissingDisplayCase{"noServerAtTheSocket", std::string("/nonexistent-tarnel-x/socket:0"),
                           XcbKeyboardError::cannotConnect}),
    [](const ::testing::TestParamInfo<MissingDisplayCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
