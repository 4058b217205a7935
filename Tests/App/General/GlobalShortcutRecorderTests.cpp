// The recorder's decisions: what a key pressed while recording means, the display text of a
// combination, and the platform modifier bits a combination grabs.
#include "General/Shortcut/GlobalShortcutRecorder.h"
#include "ShortcutFakes.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::kUsualMasks;

// X core event state bits as the X protocol numbers them: Lock is CapsLock, Mod1 carries Alt, Mod2
// NumLock and Mod4 Super in the usual modifier map, and 256 is the first pointer button's bit.
constexpr std::uint16_t kShift = 1;
constexpr std::uint16_t kLock = 2;
constexpr std::uint16_t kControl = 4;
constexpr std::uint16_t kAlt = 8;
constexpr std::uint16_t kNumLock = 16;
constexpr std::uint16_t kSuper = 64;
constexpr std::uint16_t kFirstButton = 256;

// One key press as X reports it, with the outcome the recorder must give. PrintTo prints only the
// name, so a failing case is reported by its name.
struct KeyCase {
    std::string name;
    friend void PrintTo(const KeyCase& value, std::ostream* out) { *out << value.name; }
    std::uint32_t xKeyCode;
    std::uint32_t xState;
    RecorderOutcome outcome;
};

// Builds the expected outcome for a recorded combination: the stored key code and the
// ShortcutModifier bits, which are not the X state bits.
RecorderOutcome recorded(int key, std::uint32_t modifiers) {
    return {RecorderOutcome::Recorded{{key, modifiers}}};
}
RecorderOutcome refused(RecorderRefusal reason) {
    return {RecorderOutcome::Refused{reason}};
}

// The recorded modifiers for Ctrl+Alt+Super, which the recorder must return as the initial
// combination's modifiers.
constexpr std::uint32_t kCtrlAltSuper = kInitialShortcutModifiers;

class GlobalShortcutRecorderKeyTest : public ::testing::TestWithParam<KeyCase> {};

// X key code 25 held with Control|Alt|Super must record key 13 with kCtrlAltSuper. Lock, NumLock
// and button bits change nothing, so the key is read the same whatever locks are on.
TEST_P(GlobalShortcutRecorderKeyTest, decidesWhatTheKeyMeans) {
    EXPECT_EQ(
        GlobalShortcutRecorder::keyPressed(GetParam().xKeyCode, GetParam().xState, kUsualMasks),
        GetParam().outcome);
}

// Escape and Backspace alone cancel or clear, but with a real modifier they are recorded like any
// key. Shift or CapsLock alone counts as no modifier. A modifier key's own press waits for the
// real key. The generator uses each case name as the test name, so names must be unique
// identifiers.
INSTANTIATE_TEST_SUITE_P(
    Keys, GlobalShortcutRecorderKeyTest,
    ::testing::Values(
        KeyCase{"ctrlAltSuperW", 25, kControl | kAlt | kSuper, recorded(13, kCtrlAltSuper)},
        KeyCase{"locksAndButtonsIgnored", 25,
                kControl | kAlt | kSuper | kLock | kNumLock | kFirstButton,
                recorded(13, kCtrlAltSuper)},
        KeyCase{"ctrlShiftF5", 71, kControl | kShift,
                recorded(96, ShortcutModifier::control | ShortcutModifier::shift)},
        KeyCase{"superSpace", 65, kSuper, recorded(49, ShortcutModifier::super)},
        KeyCase{"altEscapeRecords", 9, kAlt, recorded(53, ShortcutModifier::alt)},
        KeyCase{"ctrlBackspaceRecords", 22, kControl, recorded(51, ShortcutModifier::control)},
        KeyCase{"escapeAloneCancels", 9, 0, RecorderOutcome{RecorderOutcome::Cancelled{}}},
        KeyCase{"escapeWithNumLockCancels", 9, kNumLock,
                RecorderOutcome{RecorderOutcome::Cancelled{}}},
        KeyCase{"backspaceAloneClears", 22, 0, RecorderOutcome{RecorderOutcome::Cleared{}}},
        KeyCase{"deleteAloneClears", 119, 0, RecorderOutcome{RecorderOutcome::Cleared{}}},
        KeyCase{"letterAloneRefused", 25, 0, refused(RecorderRefusal::needsModifier)},
        KeyCase{"shiftLetterRefused", 25, kShift, refused(RecorderRefusal::needsModifier)},
        KeyCase{"capsLockedLetterRefused", 25, kLock, refused(RecorderRefusal::needsModifier)},
        KeyCase{"controlKeyWaits", 37, kControl, RecorderOutcome{RecorderOutcome::Waiting{}}},
        KeyCase{"superKeyWaits", 133, kControl | kAlt, RecorderOutcome{RecorderOutcome::Waiting{}}},
        KeyCase{"numLockKeyWaits", 77, 0, RecorderOutcome{RecorderOutcome::Waiting{}}},
        KeyCase{"keyOutsideTheTable", 200, kControl, refused(RecorderRefusal::keyNotSupported)},
        // 25 + 256 would wrap to W's key code if narrowed without a check.
        KeyCase{"keyCodeBeyondOneByte", 281, kControl | kAlt | kSuper,
                refused(RecorderRefusal::keyNotSupported)}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

// One set of recorded modifiers and the text expected for it with the key label "W".
struct TextCase {
    std::string name;
    friend void PrintTo(const TextCase& value, std::ostream* out) { *out << value.name; }
    std::uint32_t modifiers;
    std::string text;
};

class GlobalShortcutDisplayTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(GlobalShortcutDisplayTextTest, namesModifiersInTheFixedOrderThenTheKey) {
    // The text is built from the modifier bits and the label passed in, not from key code 13. The
    // cases below pin the order Ctrl, Alt, Shift, Super whatever order the bits are combined in,
    // and Fn after Ctrl. With no modifiers the text is the bare label.
    EXPECT_EQ(GlobalShortcutRecorder::displayText({13, GetParam().modifiers}, "W"),
              GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, GlobalShortcutDisplayTextTest,
    ::testing::Values(
        TextCase{"initial", kCtrlAltSuper, "Ctrl+Alt+Super+W"},
        TextCase{"all", kCtrlAltSuper | ShortcutModifier::shift, "Ctrl+Alt+Shift+Super+W"},
        TextCase{"superShift", ShortcutModifier::super | ShortcutModifier::shift, "Shift+Super+W"},
        TextCase{"function", ShortcutModifier::control | ShortcutModifier::function, "Ctrl+Fn+W"},
        TextCase{"none", 0, "W"}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Each recorded modifier becomes the bit the given masks assign it. With Alt on 32 and Super on
// 128, Ctrl+Alt+Shift+Super gives 4|32|128|1 instead of 4|8|64|1.
TEST(GlobalShortcutRecorderTest, platformModifiersFollowTheModifierMap) {
    const ShortcutModifierMasks altOnMod3{1, 2, 4, 32, 128, 16};
    const ShortcutCombination all{13, kCtrlAltSuper | ShortcutModifier::shift};
    EXPECT_EQ(GlobalShortcutRecorder::platformModifiers(all, kUsualMasks),
              kControl | kAlt | kSuper | kShift);
    EXPECT_EQ(GlobalShortcutRecorder::platformModifiers(all, altOnMod3), 4 | 32 | 128 | 1);
}

// One modifier with no X bit is enough to give no result at all, rather than a mask without it.
// The map can lack a Super bit, and Fn has no X bit in the usual masks.
TEST(GlobalShortcutRecorderTest, combinationWithoutAPlatformBitHasNoPlatformModifiers) {
    ShortcutModifierMasks noSuper = kUsualMasks;
    noSuper.super = 0;
    EXPECT_EQ(GlobalShortcutRecorder::platformModifiers({13, kCtrlAltSuper}, noSuper),
              std::nullopt);
    EXPECT_EQ(GlobalShortcutRecorder::platformModifiers(
                  {13, ShortcutModifier::control | ShortcutModifier::function}, kUsualMasks),
              std::nullopt);
}

} // namespace
} // namespace tarnel
