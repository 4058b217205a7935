// The fixed key-code table: both directions agree, and the keys people use map to the X key codes
// of the evdev keymap.
#include "General/Shortcut/GlobalShortcutCombination.h"
#include "General/Shortcut/GlobalShortcutKeyTable.h"

#include <gtest/gtest.h>
#include <set>

namespace tarnel {
namespace {

// The sets catch a code used twice on either side. Each pair must also come back through the
// lookup in both directions, so the table maps the two sides one to one.
TEST(GlobalShortcutKeyTableTest, eachKeyCodeAppearsOnceOnEachSideWithinRange) {
    std::set<int> entryCodes;
    std::set<int> x;
    for (const auto& pair : GlobalShortcutKeyTable::pairs()) {
        EXPECT_TRUE(entryCodes.insert(pair.entryKeyCode).second) << pair.entryKeyCode;
        // int{} makes the uint8_t print as a number rather than as a character.
        EXPECT_TRUE(x.insert(pair.xKeyCode).second) << int{pair.xKeyCode};
        EXPECT_GE(pair.entryKeyCode, 0);
        EXPECT_LE(pair.entryKeyCode, kMaxVirtualKeyCode);
        EXPECT_GE(pair.xKeyCode, 8);
        EXPECT_EQ(GlobalShortcutKeyTable::xKeyCode(pair.entryKeyCode), pair.xKeyCode);
        EXPECT_EQ(GlobalShortcutKeyTable::entryKeyCode(pair.xKeyCode), pair.entryKeyCode);
    }
}

struct KnownKey {
    std::string name;
    friend void PrintTo(const KnownKey& value, std::ostream* out) { *out << value.name; }
    int entryKeyCode;
    // nullopt means the entry code has no X key. The cases below cover modifier keys, an unused
    // code and codes outside 0 to 127.
    std::optional<std::uint8_t> xKeyCode;
};

class GlobalShortcutKnownKeyTest : public ::testing::TestWithParam<KnownKey> {};

TEST_P(GlobalShortcutKnownKeyTest, mapsToTheKeyAtTheSamePlace) {
    // The names and codes come from the evdev keymap, so a shifted table row fails here even when
    // both directions still agree.
    EXPECT_EQ(GlobalShortcutKeyTable::xKeyCode(GetParam().entryKeyCode), GetParam().xKeyCode);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GlobalShortcutKnownKeyTest,
    ::testing::Values(
        KnownKey{"A", 0, 38}, KnownKey{"Z", 6, 52}, KnownKey{"W", 13, 25}, KnownKey{"Q", 12, 24},
        KnownKey{"digit1", 18, 10}, KnownKey{"digit5", 23, 14}, KnownKey{"Return", 36, 36},
        KnownKey{"Space", 49, 65}, KnownKey{"Backspace", 51, 22}, KnownKey{"Escape", 53, 9},
        KnownKey{"isoSection", 10, 94}, KnownKey{"F1", 122, 67}, KnownKey{"F5", 96, 71},
        KnownKey{"F12", 111, 96}, KnownKey{"keypad0", 82, 90}, KnownKey{"keypadEnter", 76, 104},
        KnownKey{"LeftArrow", 123, 113}, KnownKey{"UpArrow", 126, 111}, KnownKey{"Home", 115, 110},
        KnownKey{"ForwardDelete", 117, 119}, KnownKey{"Command", 55, std::nullopt},
        KnownKey{"Shift", 56, std::nullopt}, KnownKey{"Control", 59, std::nullopt},
        KnownKey{"Function", 63, std::nullopt}, KnownKey{"keypadClear", 71, std::nullopt},
        KnownKey{"unused52", 52, std::nullopt}, KnownKey{"outOfRange", 128, std::nullopt},
        KnownKey{"negative", -1, std::nullopt}),
    [](const ::testing::TestParamInfo<KnownKey>& info) { return info.param.name; });

// The reverse lookup also answers nothing for these keys, matching the modifier entry codes that
// map to nothing above.
TEST(GlobalShortcutKeyTableTest, modifierAndLockKeysHaveNoVirtualKeyCode) {
    // Control_L, Shift_L, Alt_L, Super_L, Caps_Lock, Num_Lock in the evdev keymap.
    for (const std::uint8_t xKeyCode : {37, 50, 64, 133, 66, 77}) {
        EXPECT_EQ(GlobalShortcutKeyTable::entryKeyCode(xKeyCode), std::nullopt) << int{xKeyCode};
    }
}

} // namespace
} // namespace tarnel
