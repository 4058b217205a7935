// The stored entry: its key, the exact text written, and how every damaged form is told apart
// from a combination and from the user's removal.
#include "General/Shortcut/GlobalShortcutEntry.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// The key depends only on the shortcut name, so each name has its own entry.
TEST(GlobalShortcutEntryTest, keyIsTheFixedPrefixFollowedByTheShortcutName) {
    EXPECT_EQ(GlobalShortcutEntry::key(kToggleSessionShortcutName), "GlobalShortcut_toggleSession");
}

// The text is compared exactly, so member order and spacing are part of what is written.
// initial(std::nullopt) gives key code 13 with modifiers 6400.
TEST(GlobalShortcutEntryTest, initialCombinationIsWrittenAsATextHoldingBothMembers) {
    const auto entry = GlobalShortcutEntry::encoded(ShortcutCombination::initial(std::nullopt));
    EXPECT_EQ(entry, OrderedJSON::string(R"({"carbonKeyCode":13,"carbonModifiers":6400})"));
}

// A removal is stored as the boolean false, and the decode cases below read it back as an empty
// StoredShortcut.
TEST(GlobalShortcutEntryTest, removalIsWrittenAsFalse) {
    EXPECT_EQ(GlobalShortcutEntry::encoded(std::nullopt), OrderedJSON::boolean(false));
}

struct DecodeCase {
    std::string name;
    // Printing only the name makes a failing case show its label instead of raw bytes.
    friend void PrintTo(const DecodeCase& value, std::ostream* out) { *out << value.name; }
    OrderedJSON entry;
    std::expected<StoredShortcut, ShortcutEntryError> expected;
};

OrderedJSON text(std::string value) {
    return OrderedJSON::string(std::move(value));
}

std::unexpected<ShortcutEntryError> damaged(ShortcutEntryError error) {
    return std::unexpected(error);
}

class GlobalShortcutEntryDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

// The std::expected comparison checks both the value and the error kind, so each damaged case must
// name the exact error.
TEST_P(GlobalShortcutEntryDecodeTest, decodesOrNamesTheDamage) {
    EXPECT_EQ(GlobalShortcutEntry::decoded(GetParam().entry), GetParam().expected);
}

// Any JSON value other than a string or false is notTextOrFalse, and a string that does not parse
// as an object is textNotJSONObject. A key code that is not a whole number, including one too
// large for 64 bits, counts as missing; a whole number outside 0 to 127 is out of range. Any bit
// outside the known modifier set, or a negative value, is unknownModifiers.
INSTANTIATE_TEST_SUITE_P(
    Entries, GlobalShortcutEntryDecodeTest,
    ::testing::Values(
        DecodeCase{"initial", text(R"({"carbonKeyCode":13,"carbonModifiers":6400})"),
                   ShortcutCombination{13, 6400}},
        DecodeCase{"membersInOtherOrderWithSpaces",
                   text(R"( { "carbonModifiers" : 4608 , "carbonKeyCode" : 6 } )"),
                   ShortcutCombination{6, 4608}},
        DecodeCase{"extraMemberIgnored",
                   text(R"({"carbonKeyCode":0,"carbonModifiers":256,"note":1})"),
                   ShortcutCombination{0, 256}},
        DecodeCase{"highestKeyCodeAndEveryModifier",
                   text(R"({"carbonKeyCode":127,"carbonModifiers":137984})"),
                   ShortcutCombination{127, 137984}},
        DecodeCase{"removedByTheUser", OrderedJSON::boolean(false), StoredShortcut{}},
        DecodeCase{"true", OrderedJSON::boolean(true), damaged(ShortcutEntryError::notTextOrFalse)},
        DecodeCase{"objectInsteadOfText",
                   OrderedJSON::object({{"carbonKeyCode", OrderedJSON::integer(13)},
                                        {"carbonModifiers", OrderedJSON::integer(6400)}}),
                   damaged(ShortcutEntryError::notTextOrFalse)},
        DecodeCase{"number", OrderedJSON::integer(13), damaged(ShortcutEntryError::notTextOrFalse)},
        DecodeCase{"null", OrderedJSON::null(), damaged(ShortcutEntryError::notTextOrFalse)},
        DecodeCase{"textNotJSON", text("Ctrl+Alt+W"),
                   damaged(ShortcutEntryError::textNotJSONObject)},
        DecodeCase{"textOfAnArray", text("[13,6400]"),
                   damaged(ShortcutEntryError::textNotJSONObject)},
        DecodeCase{"truncatedText", text(R"({"carbonKeyCode":13,"carbonModifiers":64)"),
                   damaged(ShortcutEntryError::textNotJSONObject)},
        DecodeCase{"keyCodeMissing", text(R"({"carbonModifiers":6400})"),
                   damaged(ShortcutEntryError::keyCodeMissing)},
        DecodeCase{"keyCodeAsText", text(R"({"carbonKeyCode":"13","carbonModifiers":6400})"),
                   damaged(ShortcutEntryError::keyCodeMissing)},
        DecodeCase{"keyCodeFraction", text(R"({"carbonKeyCode":13.5,"carbonModifiers":6400})"),
                   damaged(ShortcutEntryError::keyCodeMissing)},
        DecodeCase{"keyCodeNegative", text(R"({"carbonKeyCode":-1,"carbonModifiers":6400})"),
                   damaged(ShortcutEntryError::keyCodeOutOfRange)},
        DecodeCase{"keyCodeAbove127", text(R"({"carbonKeyCode":128,"carbonModifiers":6400})"),
                   damaged(ShortcutEntryError::keyCodeOutOfRange)},
        DecodeCase{"keyCodeBeyond64Bits",
                   text(R"({"carbonKeyCode":99999999999999999999,"carbonModifiers":6400})"),
                   damaged(ShortcutEntryError::keyCodeMissing)},
        DecodeCase{"modifiersMissing", text(R"({"carbonKeyCode":13})"),
                   damaged(ShortcutEntryError::modifiersMissing)},
        DecodeCase{"modifiersUnknownBit", text(R"({"carbonKeyCode":13,"carbonModifiers":6401})"),
                   damaged(ShortcutEntryError::unknownModifiers)},
        DecodeCase{"modifiersNegative", text(R"({"carbonKeyCode":13,"carbonModifiers":-6400})"),
                   damaged(ShortcutEntryError::unknownModifiers)}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Round-trips every key code from 0 to kMaxVirtualKeyCode with one fixed pair of modifiers. ASSERT
// stops at the first code that fails to decode, before the dereference below.
TEST(GlobalShortcutEntryTest, everyCombinationReadsBackAsWritten) {
    for (int keyCode = 0; keyCode <= kMaxVirtualKeyCode; ++keyCode) {
        const ShortcutCombination combination{keyCode,
                                              ShortcutModifier::control | ShortcutModifier::shift};
        const auto decoded =
            GlobalShortcutEntry::decoded(GlobalShortcutEntry::encoded(combination));
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, StoredShortcut{combination});
    }
}

} // namespace
} // namespace tarnel
