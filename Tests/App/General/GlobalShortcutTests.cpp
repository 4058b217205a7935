// The shortcut component over a fake keyboard and user defaults in memory: the initial entry, the
// entries it must leave alone, the failures that leave no handler, and the recorder's operations.
#include "General/Shortcut/GlobalShortcut.h"
#include "RecordingLogger.h"
#include "ShortcutFakes.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::FakeShortcutKeyboard;
using test::MemoryShortcutStore;

// The user-defaults key under which the shortcut's entry is stored and read.
const std::string kKey = "GlobalShortcut_toggleSession";
// The entry written when the layout has no key typing W: key 13 with the modifiers of the initial
// Ctrl+Alt+Super combination.
constexpr ShortcutCombination kInitialUS{13, 6400};

// Encodes through the component's own encoder, so the tests compare stored forms, not a
// hand-written text.
OrderedJSON entryOf(StoredShortcut shortcut) {
    return GlobalShortcutEntry::encoded(shortcut);
}

// Gives each test a fresh fake keyboard, store and logger. keyUps counts calls of the handler
// installed by makeWithHandler.
class GlobalShortcutTest : public ::testing::Test {
protected:
    // Constructing alone is enough to write the initial entry; no handler is set, so nothing is
    // grabbed.
    std::unique_ptr<GlobalShortcut> make() {
        return std::make_unique<GlobalShortcut>(keyboard, store, logger);
    }
    // Setting the handler is what makes the component grab the stored combination on the fake
    // keyboard.
    std::unique_ptr<GlobalShortcut> makeWithHandler() {
        auto shortcut = make();
        shortcut->setOnKeyUp([this] { ++keyUps; });
        return shortcut;
    }

    // Kept by the fixture as well, so tests can set its layout, refuse grabs and fire releaseKey
    // after handing it to the component.
    std::shared_ptr<FakeShortcutKeyboard> keyboard = std::make_shared<FakeShortcutKeyboard>();
    MemoryShortcutStore store;
    test::RecordingLogger logger;
    int keyUps = 0;
};

// The key the layout reports for typing W is stored with the initial modifiers: keyTypingW 6 gives
// {6, 6400}. Writing the initial entry logs nothing.
TEST_F(GlobalShortcutTest, firstDeclarationStoresTheKeyTypingWWithCtrlAltSuper) {
    keyboard->keyTypingW = 6;
    const auto shortcut = make();
    EXPECT_EQ(store.entries.at(kKey), entryOf(ShortcutCombination{6, 6400}));
    EXPECT_EQ(shortcut->combination(), (ShortcutCombination{6, 6400}));
    EXPECT_TRUE(logger.lines.empty());
}

// With no key typing W, the entry falls back to key 13.
TEST_F(GlobalShortcutTest, layoutWithoutAKeyTypingWGivesTheAnsiWKey) {
    keyboard->keyTypingW = std::nullopt;
    make();
    EXPECT_EQ(store.entries.at(kKey), entryOf(kInitialUS));
}

struct KeptEntry {
    std::string name;
    friend void PrintTo(const KeptEntry& value, std::ostream* out) { *out << value.name; }
    OrderedJSON entry;
};

// Runs the fixture's setup with one stored entry per case.
class GlobalShortcutKeptEntryTest : public GlobalShortcutTest,
                                    public ::testing::WithParamInterface<KeptEntry> {};

// Whatever is already under the key, valid or not, is neither replaced by the layout's key nor
// written again: writes stays 0.
TEST_P(GlobalShortcutKeptEntryTest, storedEntryIsNeverOverwrittenWhateverTheLayout) {
    keyboard->keyTypingW = 6;
    store.entries[kKey] = GetParam().entry;
    const auto shortcut = makeWithHandler();
    EXPECT_EQ(store.entries.at(kKey), GetParam().entry);
    EXPECT_EQ(store.writes, 0);
}

// A chosen combination, the removal marker false, text that does not parse, and a JSON kind that
// is not text at all.
INSTANTIATE_TEST_SUITE_P(
    Entries, GlobalShortcutKeptEntryTest,
    ::testing::Values(KeptEntry{"chosenCombination", entryOf(ShortcutCombination{0, 4608})},
                      KeptEntry{"removed", OrderedJSON::boolean(false)},
                      KeptEntry{"damagedText", OrderedJSON::string("{")},
                      KeptEntry{"damagedKind", OrderedJSON::integer(6400)}),
    [](const ::testing::TestParamInfo<KeptEntry>& info) { return info.param.name; });

// Each release the fake keyboard reports calls the handler once: two releases give two calls.
TEST_F(GlobalShortcutTest, handlerRunsAtEachReleaseOfTheStoredCombination) {
    store.entries[kKey] = entryOf(ShortcutCombination{0, 4608});
    const auto shortcut = makeWithHandler();
    EXPECT_EQ(keyboard->grabbed, (ShortcutCombination{0, 4608}));
    EXPECT_TRUE(shortcut->isGrabbed());
    keyboard->releaseKey();
    keyboard->releaseKey();
    EXPECT_EQ(keyUps, 2);
}

// A removed shortcut is not an error: no grab is even attempted, there is no combination, the text
// is empty and nothing is logged.
TEST_F(GlobalShortcutTest, removedShortcutGrabsNothingAndShowsNothing) {
    store.entries[kKey] = OrderedJSON::boolean(false);
    const auto shortcut = makeWithHandler();
    EXPECT_EQ(keyboard->grabAttempts, 0);
    EXPECT_EQ(shortcut->combination(), std::nullopt);
    EXPECT_EQ(shortcut->displayText(), "");
    EXPECT_TRUE(logger.lines.empty());
}

// The text parses but key code 300 is outside 0 to 127. The entry is treated as damaged: no grab
// is attempted and exactly one error line names the bad field.
TEST_F(GlobalShortcutTest, damagedEntryLeavesNoHandlerAndLogsOneLine) {
    store.entries[kKey] = OrderedJSON::string(R"({"carbonKeyCode":300,"carbonModifiers":6400})");
    const auto shortcut = makeWithHandler();
    EXPECT_EQ(keyboard->grabAttempts, 0);
    EXPECT_FALSE(shortcut->isGrabbed());
    ASSERT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].level, LogLevel::error);
    EXPECT_EQ(logger.lines[0].category, "global-shortcut");
    EXPECT_NE(logger.lines[0].message.find("carbonKeyCode hors de 0 à 127"), std::string::npos);
}

// The grab is refused, so no handler is left: a later release reaches nothing, and the one log
// line names the combination by its display text.
TEST_F(GlobalShortcutTest, combinationTakenByAnotherApplicationLeavesNoHandlerAndLogsOneLine) {
    keyboard->refusal = ShortcutGrabError::takenByAnotherApplication;
    const auto shortcut = makeWithHandler();
    EXPECT_FALSE(shortcut->isGrabbed());
    keyboard->releaseKey();
    EXPECT_EQ(keyUps, 0);
    ASSERT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].message,
              "Raccourci global Ctrl+Alt+Super+W désactivé : une autre application l'utilise déjà");
}

// With no keyboard the layout cannot be asked for the key typing W, so not even the initial entry
// is written, and recording is not offered.
TEST_F(GlobalShortcutTest, withoutKeyboardNothingIsStoredGrabbedOrLogged) {
    GlobalShortcut shortcut(nullptr, store, logger);
    shortcut.setOnKeyUp([this] { ++keyUps; });
    EXPECT_TRUE(store.entries.empty());
    EXPECT_EQ(shortcut.combination(), std::nullopt);
    EXPECT_EQ(shortcut.displayText(), "");
    EXPECT_FALSE(shortcut.canRecord());
    EXPECT_TRUE(logger.lines.empty());
}

// A failed write of the initial entry still grabs the combination for this run, and logs that it
// was not saved.
TEST_F(GlobalShortcutTest, unwritableDefaultsStillGrabTheInitialCombinationAndSaySo) {
    store.refusesWrites = true;
    const auto shortcut = makeWithHandler();
    EXPECT_EQ(keyboard->grabbed, kInitialUS);
    ASSERT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].message, "Raccourci global initial non enregistré");
}

// When the store is not sound, nothing is written, but the initial combination is still grabbed
// for this run. A later construction with a sound store writes the entry then.
TEST_F(GlobalShortcutTest, theInitialEntryWaitsForDefaultsThatRead) {
    store.sound = false;
    const auto shortcut = makeWithHandler();
    EXPECT_EQ(store.writes, 0);
    EXPECT_EQ(keyboard->grabbed, kInitialUS);
    EXPECT_TRUE(logger.lines.empty());

    store.sound = true;
    const auto relaunched = make();
    EXPECT_EQ(store.entries.at(kKey), entryOf(kInitialUS));
}

// Replacing the handler with an empty function releases the grab. Setting one again grabs, and
// destroying the component releases it too.
TEST_F(GlobalShortcutTest, releasedHandlerOrDestroyedShortcutReleasesTheGrab) {
    auto shortcut = makeWithHandler();
    shortcut->setOnKeyUp({});
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
    shortcut->setOnKeyUp([this] { ++keyUps; });
    shortcut.reset();
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
}

// The key part of the text is the keyboard's label for key 6, here "W", not a label taken from the
// stored code.
TEST_F(GlobalShortcutTest, displayTextShowsTheKeyAsTheLayoutShowsIt) {
    keyboard->keyTypingW = 6;
    EXPECT_EQ(make()->displayText(), "Ctrl+Alt+Super+W");
}

// X key codes and X state bits as a recorder window reports them. kCtrlShiftA is the stored form
// the component must produce for A with Control|Shift.
class GlobalShortcutRecordingTest : public GlobalShortcutTest {
protected:
    static constexpr std::uint8_t kXKeyA = 38;
    static constexpr std::uint8_t kXEscape = 9;
    static constexpr std::uint8_t kXBackspace = 22;
    // Control 4 with Shift 1.
    static constexpr std::uint16_t kControlShift = 4 | 1;
    static constexpr ShortcutCombination kCtrlShiftA{0, 4096 | 512};
};

// While recording, the grab is released so the pressed keys reach the recorder instead of firing
// the handler. endRecording grabs the stored combination again.
TEST_F(GlobalShortcutRecordingTest, recordingReleasesTheGrabSoTheKeysReachTheRecorder) {
    const auto shortcut = makeWithHandler();
    shortcut->beginRecording();
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
    shortcut->endRecording();
    EXPECT_EQ(keyboard->grabbed, kInitialUS);
}

// A recorded combination is stored, grabbed and shown at once. The key part of the text is the
// fake keyboard's label for key 0. The handler then acts on its release.
TEST_F(GlobalShortcutRecordingTest, recordedCombinationIsStoredGrabbedAndEndsTheRecording) {
    const auto shortcut = makeWithHandler();
    shortcut->beginRecording();
    const auto outcome = shortcut->recordKey(kXKeyA, kControlShift);
    EXPECT_EQ(outcome, RecorderOutcome{RecorderOutcome::Recorded{kCtrlShiftA}});
    EXPECT_EQ(store.entries.at(kKey), entryOf(kCtrlShiftA));
    EXPECT_EQ(keyboard->grabbed, kCtrlShiftA);
    EXPECT_EQ(shortcut->displayText(), "Ctrl+Shift+K0");
    keyboard->releaseKey();
    EXPECT_EQ(keyUps, 1);
}

// Writes fail after the initial entry was stored. Neither the recorded combination nor the
// clearing takes effect: the combination, the grab and the entry stay initial, with one log line
// for each failed change.
TEST_F(GlobalShortcutRecordingTest, aChangeThatCannotBeStoredLeavesTheStoredCombinationInForce) {
    const auto shortcut = makeWithHandler();
    store.refusesWrites = true;
    shortcut->recordKey(kXKeyA, kControlShift);
    shortcut->clear();
    EXPECT_EQ(shortcut->combination(), kInitialUS);
    EXPECT_EQ(keyboard->grabbed, kInitialUS);
    EXPECT_EQ(store.entries.at(kKey), entryOf(kInitialUS));
    EXPECT_EQ(logger.lines.size(), 2U);
}

// The fake refuses only Ctrl+Shift+A, so the initial grab succeeds at construction. The refused
// combination is neither stored nor grabbed, and recording goes on with no grab until endRecording
// restores the initial one.
TEST_F(GlobalShortcutRecordingTest, combinationHeldByAnotherApplicationIsRefusedAndKeepsRecording) {
    keyboard->refusal = ShortcutGrabError::takenByAnotherApplication;
    keyboard->refusedOnly = kCtrlShiftA;
    const auto shortcut = makeWithHandler();
    shortcut->beginRecording();
    EXPECT_EQ(
        shortcut->recordKey(kXKeyA, kControlShift),
        RecorderOutcome{RecorderOutcome::Refused{RecorderRefusal::takenByAnotherApplication}});
    EXPECT_EQ(store.entries.at(kKey), entryOf(kInitialUS));
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
    shortcut->endRecording();
    EXPECT_EQ(keyboard->grabbed, kInitialUS);
}

// Escape alone leaves both the entry and the grab as they were.
TEST_F(GlobalShortcutRecordingTest, escapeCancelsAndKeepsTheStoredCombination) {
    const auto shortcut = makeWithHandler();
    shortcut->beginRecording();
    EXPECT_EQ(shortcut->recordKey(kXEscape, 0), RecorderOutcome{RecorderOutcome::Cancelled{}});
    EXPECT_EQ(store.entries.at(kKey), entryOf(kInitialUS));
    EXPECT_EQ(keyboard->grabbed, kInitialUS);
}

// Backspace alone stores the removal marker false, releases the grab and empties the text.
TEST_F(GlobalShortcutRecordingTest, backspaceClearsAndTheRemovalIsStored) {
    const auto shortcut = makeWithHandler();
    shortcut->beginRecording();
    EXPECT_EQ(shortcut->recordKey(kXBackspace, 0), RecorderOutcome{RecorderOutcome::Cleared{}});
    EXPECT_EQ(store.entries.at(kKey), OrderedJSON::boolean(false));
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
    EXPECT_EQ(shortcut->displayText(), "");
}

// The one write is the initial entry from construction; a refused key adds none and recording goes
// on without a grab.
TEST_F(GlobalShortcutRecordingTest, refusedKeyKeepsRecordingWithoutStoring) {
    const auto shortcut = makeWithHandler();
    shortcut->beginRecording();
    EXPECT_EQ(shortcut->recordKey(kXKeyA, 0),
              RecorderOutcome{RecorderOutcome::Refused{RecorderRefusal::needsModifier}});
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
}

// The removal is stored, so a new component built from the same store grabs nothing.
TEST_F(GlobalShortcutRecordingTest, clearStoresTheRemovalThatLastsAcrossLaunches) {
    auto shortcut = makeWithHandler();
    shortcut->clear();
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
    shortcut.reset();
    const auto relaunched = makeWithHandler();
    EXPECT_EQ(store.entries.at(kKey), OrderedJSON::boolean(false));
    EXPECT_EQ(relaunched->combination(), std::nullopt);
    EXPECT_EQ(keyboard->grabbed, std::nullopt);
}

// recordKey works without beginRecording. A refused key leaves the initial grab in place,
// endRecording without a beginning grabs the same combination, and a recorded key moves the grab.
TEST_F(GlobalShortcutRecordingTest, keyWithoutBeginningRecordsAndKeepsTheGrabInForce) {
    const auto shortcut = makeWithHandler();
    EXPECT_EQ(shortcut->recordKey(kXKeyA, 0),
              RecorderOutcome{RecorderOutcome::Refused{RecorderRefusal::needsModifier}});
    shortcut->endRecording();
    EXPECT_EQ(keyboard->grabbed, kInitialUS);
    shortcut->recordKey(kXKeyA, kControlShift);
    EXPECT_EQ(keyboard->grabbed, kCtrlShiftA);
}

// true is not a valid entry; recording writes the new combination over it.
TEST_F(GlobalShortcutRecordingTest, recordingOverADamagedEntryReplacesIt) {
    store.entries[kKey] = OrderedJSON::boolean(true);
    const auto shortcut = makeWithHandler();
    shortcut->beginRecording();
    shortcut->recordKey(kXKeyA, kControlShift);
    EXPECT_EQ(store.entries.at(kKey), entryOf(kCtrlShiftA));
    EXPECT_EQ(keyboard->grabbed, kCtrlShiftA);
}

} // namespace
} // namespace tarnel
