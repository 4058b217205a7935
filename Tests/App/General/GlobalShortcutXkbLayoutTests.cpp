// The layout lookups over keymaps compiled from the system's XKB data, without an X server: the
// key that types a character, the lowest virtual key code first, and what a key shows.
#include "General/Shortcut/GlobalShortcutXkbLayout.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// One row of the typing table: the layouts to compile, the index of the current group, the
// character asked for, and the expected virtual key code, or nullopt when no key types it without
// a modifier.
struct TypingCase {
    std::string name;
    // gtest prints a failing row through PrintTo, so it shows the row's name rather than the raw
    // bytes of the struct.
    friend void PrintTo(const TypingCase& value, std::ostream* out) { *out << value.name; }
    std::string layouts;
    // Index into the comma-separated layouts: with "us,ru", 1 selects the Russian group.
    std::uint32_t currentLayout;
    char32_t character;
    std::optional<int> key;
};

class GlobalShortcutKeyTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(GlobalShortcutKeyTypingTest, findsTheKeyTypingTheCharacter) {
    const auto layout =
        GlobalShortcutXkbLayout::fromNames(GetParam().layouts, GetParam().currentLayout);
    // Stops the case when the system's XKB data cannot compile the named layouts, so a missing
    // layout is reported as such rather than as a wrong key.
    ASSERT_TRUE(layout.has_value()) << "XKB data for " << GetParam().layouts;
    EXPECT_EQ(layout->inCurrentLayout(GetParam().character), GetParam().key);
}

// The rows trace the lookup through the current group. On "fr", w is on the Z key (6). Upper-case
// W on "us" still gives 13, so case does not matter. With "us,ru" and Russian current, w still
// gives 13, so a group without Latin letters borrows a Latin one. The French ^ is only a dead key
// and the US ! needs Shift, so both give nullopt.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GlobalShortcutKeyTypingTest,
    ::testing::Values(
        TypingCase{"usW", "us", 0, U'w', 13}, TypingCase{"usUpperCaseW", "us", 0, U'W', 13},
        TypingCase{"frenchWOnTheZKey", "fr", 0, U'w', 6}, TypingCase{"frenchA", "fr", 0, U'a', 12},
        TypingCase{"germanW", "de", 0, U'w', 13}, TypingCase{"germanYOnTheZKey", "de", 0, U'y', 6},
        TypingCase{"dvorakWOnTheCommaKey", "us(dvorak)", 0, U'w', 43},
        TypingCase{"frenchEAcute", "fr", 0, U'é', 19},
        TypingCase{"russianCurrentUsesTheLatinLayout", "us,ru", 1, U'w', 13},
        TypingCase{"frenchCurrentOfTwo", "us,fr", 1, U'w', 6},
        TypingCase{"russianAloneHasNoW", "ru", 0, U'w', std::nullopt},
        TypingCase{"frenchCircumflexIsOnlyADeadKey", "fr", 0, U'^', std::nullopt},
        TypingCase{"usShiftedCharacterNeedsAModifier", "us", 0, U'!', std::nullopt}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return info.param.name; });

// Two keys type "w": the Z key (virtual key code 6, X key code 52) and the W key (13, X 25).
constexpr const char* kTwoKeysTypingW = R"(xkb_keymap {
    xkb_keycodes { minimum = 8; maximum = 255; <AD02> = 25; <AB01> = 52; <AC01> = 38; };
    xkb_types { include "complete" };
    xkb_compat { include "complete" };
    xkb_symbols { key <AD02> { [ w, W ] }; key <AB01> { [ w, W ] }; key <AC01> { [ a, A ] }; };
};)";

// w sits on X codes 25 and 52, which are virtual 13 and 6. The answer 6 shows the tie is broken by
// the lower virtual key code, not the lower X code.
TEST(GlobalShortcutXkbLayoutTest, lowestVirtualKeyCodeWinsWhenSeveralKeysTypeTheCharacter) {
    const auto layout = GlobalShortcutXkbLayout::fromKeymapText(kTwoKeysTypingW);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->inCurrentLayout(U'w'), 6);
}

// This keymap has a single group and no q key, so the lookup keeps group 0 and answers nullopt
// rather than looking anywhere else.
TEST(GlobalShortcutXkbLayoutTest, layoutWithoutLatinLettersIsStillUsedWhenItIsTheOnlyOne) {
    const auto layout = GlobalShortcutXkbLayout::fromKeymapText(kTwoKeysTypingW);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->usedLayout(), 0U);
    EXPECT_EQ(layout->inCurrentLayout(U'q'), std::nullopt);
}

struct LabelCase {
    std::string name;
    friend void PrintTo(const LabelCase& value, std::ostream* out) { *out << value.name; }
    std::string layouts;
    int key;
    std::string label;
};

class GlobalShortcutKeyLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(GlobalShortcutKeyLabelTest, showsTheKeyAsTheLayoutTypesIt) {
    // Without a second argument, the current layout is left to fromNames' default.
    const auto layout = GlobalShortcutXkbLayout::fromNames(GetParam().layouts);
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->keyLabel(GetParam().key), GetParam().label);
}

// Letter keys show the upper-case character the layout types: French key 13 shows Z, and key 19
// shows É. Named keys get fixed words. A code with no entry, such as 55, falls back to "Key " plus
// the number.
INSTANTIATE_TEST_SUITE_P(
    Keys, GlobalShortcutKeyLabelTest,
    ::testing::Values(
        LabelCase{"usW", "us", 13, "W"}, LabelCase{"frenchZKeyShowsW", "fr", 6, "W"},
        LabelCase{"frenchWKeyShowsZ", "fr", 13, "Z"},
        LabelCase{"frenchEAcuteUpperCased", "fr", 19, "É"}, LabelCase{"usDigit", "us", 18, "1"},
        LabelCase{"usComma", "us", 43, ","}, LabelCase{"space", "us", 49, "Space"},
        LabelCase{"return", "us", 36, "Return"}, LabelCase{"escape", "us", 53, "Esc"},
        LabelCase{"tab", "us", 48, "Tab"}, LabelCase{"backspace", "us", 51, "Backspace"},
        LabelCase{"forwardDelete", "us", 117, "Delete"}, LabelCase{"pageUp", "us", 116, "Page Up"},
        LabelCase{"leftArrow", "us", 123, "Left"}, LabelCase{"f5", "us", 96, "F5"},
        LabelCase{"keyOutsideTheTable", "us", 55, "Key 55"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
