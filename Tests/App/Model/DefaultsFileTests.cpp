// The typed defaults file: each kind read back as itself and never as another, the base64 text
// of its data values, and what the file on disk becomes when it is sound, damaged, unreadable or
// meets a full disk.
#include "CaseName.h"
#include "Model/Defaults/Base64.h"
#include "Model/Defaults/JSONDefaultsFile.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"
#include "SmallTmpfs.h"

#include <gtest/gtest.h>
#include <limits>

namespace tarnel {
namespace {

struct KindCase {
    std::string name;
    DefaultsValue value;
};

class DefaultsKindTest : public ::testing::TestWithParam<KindCase> {
protected:
    test::ScratchFolder folder;
    test::RecordingLogger logger;
    // Each case gets its own scratch folder and file, so values never carry over between cases.
    JSONDefaultsFile defaults{JSONDefaultsFile::fileIn(folder.path(), "Tarnel"), logger};
};

TEST_P(DefaultsKindTest, readsBackTheValueAsItsOwnKindOnly) {
    const auto& value = GetParam().value;
    // Reopened from disk, so the checks read what the file holds rather than what the writer kept
    // in memory.
    defaults.setValue("key", value);
    JSONDefaultsFile reopened(defaults.file(), logger);
    EXPECT_EQ(reopened.value("key"), value);
    // Each typed getter answers only for its own kind; a data value never reads as text, nor text
    // as a boolean.
    EXPECT_EQ(reopened.data("key").has_value(), std::holds_alternative<DefaultsData>(value));
    EXPECT_EQ(reopened.text("key").has_value(), std::holds_alternative<std::string>(value));
    EXPECT_EQ(reopened.boolean("key").has_value(), std::holds_alternative<bool>(value));
    EXPECT_EQ(reopened.number("key").has_value(), std::holds_alternative<double>(value));
    EXPECT_EQ(reopened.value("other"), std::nullopt);
    EXPECT_TRUE(logger.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DefaultsKindTest,
    ::testing::Values(KindCase{"data", DefaultsData{std::string("\0\x01\xff{\"a\":1}", 9)}},
                      KindCase{"emptyData", DefaultsData{""}},
                      KindCase{"textThatLooksLikeABoolean", std::string("true")},
                      KindCase{"textThatLooksLikeData", std::string(R"({"data": "AA=="})")},
                      KindCase{"textBeyondASCII", std::string("caf\xC3\xA9 \xF0\x9F\x8C\x99")},
                      KindCase{"booleanFalse", false}, KindCase{"number", 1'780'000'000.25},
                      KindCase{"negativeNumber", -3.5},
                      KindCase{"largestNumber", 1.7976931348623157e308}),
    [](const auto& info) { return info.param.name; });

struct JSONCase {
    std::string name;
    std::string json;
};

class UnknownKindTest : public ::testing::TestWithParam<JSONCase> {};

TEST_P(UnknownKindTest, aMemberOfNoKnownKindReadsAsAbsent) {
    const auto json = OrderedJSON::parse(GetParam().json);
    ASSERT_TRUE(json.has_value());
    // Each member fails to match a known kind and is read as absent rather than guessed.
    EXPECT_EQ(JSONDefaultsFile::fromJSON(*json), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Members, UnknownKindTest,
                         ::testing::Values(JSONCase{"null", "null"}, JSONCase{"array", "[true]"},
                                           JSONCase{"emptyObject", "{}"},
                                           JSONCase{"dataWithAnotherMember",
                                                    R"({"data": "AA==", "x": 1})"},
                                           JSONCase{"dataNotText", R"({"data": 12})"},
                                           JSONCase{"dataNotBase64", R"({"data": "A"})"},
                                           JSONCase{"numberOutOfRange", "1e400"}),
                         [](const auto& info) { return info.param.name; });

struct Base64Case {
    std::string name;
    std::string bytes;
    std::string text;
};

class Base64Test : public ::testing::TestWithParam<Base64Case> {};

TEST_P(Base64Test, encodesAndDecodesTheStandardForm) {
    // Standard alphabet with padding; each case goes both ways, so a round trip also holds.
    EXPECT_EQ(base64Encoded(GetParam().bytes), GetParam().text);
    EXPECT_EQ(base64Decoded(GetParam().text), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(Vectors, Base64Test,
                         ::testing::Values(Base64Case{"empty", "", ""},
                                           Base64Case{"oneByte", "f", "Zg=="},
                                           Base64Case{"twoBytes", "fo", "Zm8="},
                                           Base64Case{"threeBytes", "foo", "Zm9v"},
                                           Base64Case{"sixBytes", "foobar", "Zm9vYmFy"},
                                           Base64Case{"highBytes", "\xff\xfe\xfd", "//79"}),
                         [](const auto& info) { return info.param.name; });

struct InvalidCase {
    std::string name;
    std::string text;
};

class InvalidBase64Test : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidBase64Test, isRefused) {
    // Missing or extra padding, padding before the end, nonzero bits left in the last character,
    // line breaks and the URL-safe alphabet are all refused.
    EXPECT_EQ(base64Decoded(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InvalidBase64Test,
    ::testing::Values(InvalidCase{"unpadded", "Zg"}, InvalidCase{"threePads", "Z==="},
                      InvalidCase{"padInTheMiddle", "Zg==Zg=="},
                      InvalidCase{"letterAfterPad", "Zg=a"}, InvalidCase{"leftoverBits", "Zh=="},
                      InvalidCase{"lineBreak", "Zm9v\nZm9v"}, InvalidCase{"urlAlphabet", "-_-_"}),
    [](const auto& info) { return info.param.name; });

namespace fs = std::filesystem;
using test::fileContents;
using test::writeFileContents;

// The names in the file's folder other than the file itself.
std::vector<std::string> besideTheFile(const fs::path& file) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        // The file is left out so only stray temporaries or damaged copies show up in the list.
        if (entry.path() != file) {
            names.push_back(entry.path().filename().string());
        }
    }
    // Sorted so the comparison does not depend on directory order.
    std::ranges::sort(names);
    return names;
}

class DefaultsFileOnDiskTest : public ::testing::Test {
protected:
    // The lines logged whose message holds `fragment`.
    std::size_t logged(std::string_view fragment) const {
        // Counts lines containing the fragment, so a test can check a message was logged exactly
        // once.
        return static_cast<std::size_t>(std::ranges::count_if(logger.lines, [&](const auto& line) {
            return line.message.find(fragment) != std::string::npos;
        }));
    }

    test::ScratchFolder folder;
    test::RecordingLogger logger;
    fs::path file = JSONDefaultsFile::fileIn(folder.path(), "Tarnel");
    JSONDefaultsFile defaults{file, logger};
};

TEST_F(DefaultsFileOnDiskTest, aWriteToASoundFileChangesItsOwnMemberAndNoOtherByte) {
    // Hand-written layout with a key the model never writes, to show a write keeps unknown
    // members, their order and spacing.
    const std::string before = R"({
  "didFinishOnboarding": true,
  "GlobalShortcut_toggleSession": "{\"carbonKeyCode\":13,\"carbonModifiers\":6400}",
  "playsHeatAlarm": true,
  "sessionPreferences": {
    "data": "e30="
  }
}
)";
    writeFileContents(file, before);
    EXPECT_TRUE(defaults.isSound());

    // Only the boolean changes; every other byte of the file must stay as it was.
    ASSERT_TRUE(defaults.setValue("playsHeatAlarm", false));

    auto after = before;
    // The search text pins the playsHeatAlarm value, the only true followed by the
    // sessionPreferences key, so only it becomes false.
    after.replace(after.find("true,\n  \"sessionPreferences\""), 4, "false");
    EXPECT_EQ(fileContents(file), after);
    EXPECT_EQ(besideTheFile(file), std::vector<std::string>{});
    EXPECT_TRUE(logger.lines.empty());
}

TEST_F(DefaultsFileOnDiskTest, theNewestDamagedFileIsTheOneKept) {
    // Two damaged files in turn: each write replaces the file with a sound one and keeps the
    // damaged text beside it.
    for (const std::string damaged : {"{\"playsHeatAlarm\": false,}", "{\"sessionPrefer"}) {
        writeFileContents(file, damaged);
        EXPECT_FALSE(defaults.isSound());
        ASSERT_TRUE(defaults.setValue("didFinishOnboarding", true));
        EXPECT_EQ(fileContents(defaults.damagedCopy()), damaged);
        EXPECT_EQ(defaults.boolean("didFinishOnboarding"), true);
        EXPECT_TRUE(defaults.isSound());
    }
    // A single damaged copy remains, holding the newer damaged text, since the second write
    // overwrote the first copy.
    EXPECT_EQ(besideTheFile(file), std::vector<std::string>{"defaults.json.damaged"});
    EXPECT_EQ(logged("conservées dans " + defaults.damagedCopy().string()), 2u);
}

TEST_F(DefaultsFileOnDiskTest, aFileWhoseReadFailsIsNeverReplaced) {
    // Reading this file fails with an I/O error whoever reads it, root included.
    fs::create_directories(file.parent_path());
    // The preference file is a link to a file whose reading fails.
    fs::create_symlink("/proc/self/mem", file);

    EXPECT_EQ(defaults.value("didFinishOnboarding"), std::nullopt);
    EXPECT_FALSE(defaults.isSound());
    // A file that exists but cannot be read is not replaced; the write is refused as not read.
    EXPECT_EQ(defaults.setValue("didFinishOnboarding", true),
              std::unexpected(DefaultsWriteError::notRead));

    // The link itself is left in place, with the same target.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(fs::read_symlink(file), "/proc/self/mem");
    EXPECT_EQ(besideTheFile(file), std::vector<std::string>{});
    EXPECT_EQ(logged("Préférences illisibles"), 1u);
    EXPECT_EQ(logged("Écriture des préférences refusée"), 1u);
}

// A key or value whose JSON text would read back as something else: the printer would write null
// or replacement characters in its place.
struct UnstorableCase {
    std::string name;
    std::string key;
    DefaultsValue value;
};
TARNEL_PRINTS_CASE_NAME(UnstorableCase)

class UnstorableValueTest : public DefaultsFileOnDiskTest,
                            public ::testing::WithParamInterface<UnstorableCase> {};

TEST_P(UnstorableValueTest, isRefusedAndTheFileStaysByteForByte) {
    // Odd spacing and a number written as 1.50 make any rewrite visible, since a printer would not
    // reproduce them.
    const std::string before = "{\n  \"playsHeatAlarm\" :true ,\n  \"lastCheck\": 1.50\n}\n";
    writeFileContents(file, before);
    const auto& c = GetParam();
    // The value before the refused write, to show the refusal leaves what readers see unchanged.
    const auto stored = defaults.value(c.key);

    // Each case is refused before anything touches the disk.
    EXPECT_EQ(defaults.setValue(c.key, c.value), std::unexpected(DefaultsWriteError::notStorable));

    EXPECT_EQ(fileContents(file), before);
    EXPECT_EQ(besideTheFile(file), std::vector<std::string>{});
    EXPECT_EQ(defaults.value(c.key), stored);
    EXPECT_EQ(logger.lines.size(), 1u);
    // One log line, the one explaining that the value cannot be stored as it is.
    EXPECT_EQ(logged("ne peut pas être enregistrée telle quelle"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnstorableValueTest,
    ::testing::Values(
        UnstorableCase{"notANumber", "lastCheck", std::numeric_limits<double>::quiet_NaN()},
        UnstorableCase{"infinity", "lastCheck", std::numeric_limits<double>::infinity()},
        UnstorableCase{"negativeInfinity", "lastCheck", -std::numeric_limits<double>::infinity()},
        UnstorableCase{"textWithAStrayByte", "name", std::string("ab\xFF")},
        UnstorableCase{"textWithAnOverlongSlash", "name", std::string("\xC0\xAF")},
        UnstorableCase{"textCutInsideACharacter", "name", std::string("\xE2\x82")},
        UnstorableCase{"textWithAnEncodedSurrogate", "name", std::string("\xED\xA0\x80")},
        UnstorableCase{"keyWithAStrayByte", "play\xFF", true}),
    test::byName<UnstorableCase>);

// A file that cannot be created is no reason to store a value that would come back changed.
TEST(DefaultsFileWithoutAFile, refusesAnUnstorableValueWithoutMakingTheFile) {
    test::ScratchFolder folder;
    test::RecordingLogger logger;
    JSONDefaultsFile defaults(JSONDefaultsFile::fileIn(folder.path(), "Tarnel"), logger);

    // The value is refused before the folder is created, so nothing appears on disk.
    EXPECT_EQ(defaults.setValue("lastCheck", std::numeric_limits<double>::quiet_NaN()),
              std::unexpected(DefaultsWriteError::notStorable));

    EXPECT_FALSE(fs::exists(defaults.file().parent_path()));
}

TEST(DefaultsFileOnAFullDisk, aWriteThatFailsLeavesTheFileAndNoTemporaryAndIsLogged) {
    auto disk = test::SmallTmpfs::mount();
    if (!disk) {
        GTEST_SKIP() << disk.error();
    }
    test::RecordingLogger logger;
    JSONDefaultsFile defaults((*disk)->path() / "defaults.json", logger);
    // Written while the tmpfs still has room, so there is a sound file to compare against.
    ASSERT_TRUE(defaults.setValue("playsHeatAlarm", true));
    const auto before = fileContents(defaults.file());
    ASSERT_TRUE((*disk)->fill());

    // An 8,000-byte value cannot fit on the filled disk, so the write fails as not written.
    EXPECT_EQ(defaults.setValue("sessionSettings", DefaultsData{std::string(8'000, 's')}),
              std::unexpected(DefaultsWriteError::notWritten));

    EXPECT_EQ(fileContents(defaults.file()), before);
    // Only the filler beside the file: the failed write left no temporary behind.
    EXPECT_EQ(besideTheFile(defaults.file()), std::vector<std::string>{".filler"});
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_NE(logger.lines[0].message.find("Écriture des préférences impossible"),
              std::string::npos);
}

} // namespace
} // namespace tarnel
