/*
 * Checks that UserDefaultsShortcutStore reads and writes shortcut entries through a shared
 * defaults object, here an in-memory MemoryDefaults the test can inspect directly.
 * GlobalShortcutEntry encodes a shortcut before the write and decodes it after the read, so the
 * tests cover a round trip, a damaged stored value, and a store built with no defaults at all.
 */
#include "General/Shortcut/GlobalShortcutEntry.h"
#include "General/Shortcut/UserDefaultsShortcutStore.h"
#include "MemoryDefaults.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// The one key every test uses, derived from the toggle-session shortcut name.
const std::string kKey = GlobalShortcutEntry::key(kToggleSessionShortcutName);

class UserDefaultsShortcutStoreTest : public ::testing::Test {
protected:
    std::shared_ptr<test::MemoryDefaults> defaults_ = std::make_shared<test::MemoryDefaults>();
    // Declared after defaults_ so that member is built first; the store and the test share the
    // same MemoryDefaults.
    UserDefaultsShortcutStore store_{defaults_};
};

TEST_F(UserDefaultsShortcutStoreTest, aCombinationAndARemovalReadBackAsWritten) {
    const StoredShortcut combination = ShortcutCombination{.keyCode = 12};
    // A combination first, then an empty StoredShortcut, which the last check shows is stored as a
    // removal.
    for (const StoredShortcut& shortcut : {combination, StoredShortcut{}}) {
        ASSERT_TRUE(store_.setEntry(kKey, GlobalShortcutEntry::encoded(shortcut)).has_value());
        const auto read = store_.entry(kKey);
        ASSERT_TRUE(read.has_value());
        const auto decoded = GlobalShortcutEntry::decoded(*read);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(*decoded, shortcut);
    }
    // Text for a combination, the Boolean false for a removal: nothing else lands in the file.
    EXPECT_EQ(defaults_->values.at(kKey), DefaultsValue(false));
}

TEST_F(UserDefaultsShortcutStoreTest, bytesUnderTheKeyAreADamagedEntryNotAMissingOne) {
    // Data bytes under the key, not text or a Boolean.
    defaults_->setValue(kKey, DefaultsData{"{}"});

    const auto read = store_.entry(kKey);

    // The entry is present yet fails to decode, so a caller can tell damage apart from absence.
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(GlobalShortcutEntry::decoded(*read).has_value());
}

TEST(UserDefaultsShortcutStoreWithoutDefaults, readsNothingAndRefusesWrites) {
    // With nullptr for the defaults, entry yields nothing and setEntry reports failure instead of
    // writing.
    UserDefaultsShortcutStore store(nullptr);

    EXPECT_FALSE(store.entry(kKey).has_value());
    EXPECT_FALSE(store.setEntry(kKey, OrderedJSON::boolean(false)).has_value());
}

} // namespace
} // namespace tarnel
