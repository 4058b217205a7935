// The typed defaults file: each kind read back as itself and never as another, and the base64 text
// of its data values.
#include "Model/Defaults/Base64.h"
#include "Model/Defaults/JSONDefaultsFile.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

struct KindCase {
    std::string name;
    DefaultsValue value;
};

class DefaultsKindTest : public ::testing::TestWithParam<KindCase> {
protected:
    testing::ScratchFolder folder;
    testing::RecordingLogger logger;
    JSONDefaultsFile defaults{JSONDefaultsFile::fileIn(folder.path(), "Tarnel"), logger};
};

TEST_P(DefaultsKindTest, readsBackTheValueAsItsOwnKindOnly) {
    const auto& value = GetParam().value;
    defaults.setValue("key", value);
    JSONDefaultsFile reopened(defaults.file(), logger);
    EXPECT_EQ(reopened.value("key"), value);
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
                      KindCase{"booleanFalse", false}, KindCase{"number", 1'780'000'000.25},
                      KindCase{"negativeNumber", -3.5}),
    [](const auto& info) { return info.param.name; });

struct JSONCase {
    std::string name;
    std::string json;
};

class UnknownKindTest : public ::testing::TestWithParam<JSONCase> {};

TEST_P(UnknownKindTest, aMemberOfNoKnownKindReadsAsAbsent) {
    const auto json = OrderedJSON::parse(GetParam().json);
    ASSERT_TRUE(json.has_value());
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
    EXPECT_EQ(base64Decoded(GetParam().text), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, InvalidBase64Test,
    ::testing::Values(InvalidCase{"unpadded", "Zg"}, InvalidCase{"threePads", "Z==="},
                      InvalidCase{"padInTheMiddle", "Zg==Zg=="},
                      InvalidCase{"letterAfterPad", "Zg=a"}, InvalidCase{"leftoverBits", "Zh=="},
                      InvalidCase{"lineBreak", "Zm9v\nZm9v"}, InvalidCase{"urlAlphabet", "-_-_"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel
