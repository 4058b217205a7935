/*
 * Unit tests for OrderedJSON, a JSON value that keeps object members in source order, repeated
 * keys included, and keeps each number's source text. They cover lookup and setting, numeric
 * readings, how numbers and escapes print, the indented and compact layouts, a table of malformed
 * inputs with the byte offset where parsing stops, and the nesting limit.
 */
#include "CaseNames.h"

#include "JSON/OrderedJSON.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

// On a parse failure this records the failure and returns a default value, so one bad text does
// not end the whole test.
OrderedJSON parsed(std::string_view text) {
    auto value = OrderedJSON::parse(text);
    EXPECT_TRUE(value.has_value()) << "did not parse: " << text;
    return value.value_or(OrderedJSON{});
}

TEST(OrderedJSONTest, RepeatedKeysKeepTheirPlacesAndOnlyTheFirstIsLookedUpOrSet) {
    const OrderedJSON document = parsed(R"({"b":1,"a":2,"b":3})");
    ASSERT_NE(document.objectMembers(), nullptr);
    ASSERT_EQ(document.objectMembers()->size(), 3u);
    EXPECT_EQ(document.compact(), R"({"b":1,"a":2,"b":3})");
    EXPECT_EQ(document["b"], OrderedJSON::integer(1));
    EXPECT_EQ(document["c"], std::nullopt);

    // setting returns a changed copy: it replaces the first "b" in its place, removes only the
    // first "b" when given nullopt, appends a new key at the end, and leaves the value equal when
    // removing a key that is absent.
    EXPECT_EQ(document.setting("b", OrderedJSON::integer(4)).compact(), R"({"b":4,"a":2,"b":3})");
    EXPECT_EQ(document.setting("b", std::nullopt).compact(), R"({"a":2,"b":3})");
    EXPECT_EQ(document.setting("c", OrderedJSON::integer(5)).compact(),
              R"({"b":1,"a":2,"b":3,"c":5})");
    EXPECT_EQ(document.setting("c", std::nullopt), document);
    EXPECT_EQ(document.compact(), R"({"b":1,"a":2,"b":3})") << "setting changed the original";
}

// Values that are not objects give nullopt on lookup and come back unchanged from setting.
TEST(OrderedJSONTest, LookupAndSettingOnValuesThatAreNotObjects) {
    const OrderedJSON array = parsed("[1]");
    EXPECT_EQ(array["a"], std::nullopt);
    EXPECT_EQ(array.setting("a", OrderedJSON::null()), array);
    EXPECT_EQ(OrderedJSON::string("x")["a"], std::nullopt);
}

TEST(OrderedJSONTest, NumbersKeepTheirSourceText) {
    // Texts outside strict JSON, such as "+4", "007", ".5" and "5.", are accepted and print back
    // verbatim.
    for (const std::string text : {"1.50", "1E+3", "-0", "+4", "007", "1E400", "0.1e-7", ".5", "5.",
                                   "123456789012345678901234567890"}) {
        const OrderedJSON number = parsed(text);
        EXPECT_EQ(number.numberText(), text);
        EXPECT_EQ(number.formatted(), text);
    }
    // Equality compares number texts, so 1.0 and 1 are different values.
    EXPECT_NE(parsed("1.0"), parsed("1"));
}

TEST(OrderedJSONTest, NumericReadingsOfNumbers) {
    EXPECT_EQ(parsed("+4").integerValue(), 4);
    // integerValue gives nothing when the text has a fraction, even "1.0", or when the value is
    // too large for the integer type; doubleValue gives nothing beyond double range (1E400).
    // number() prints whole doubles without a fraction and turns infinity into null.
    EXPECT_EQ(parsed("1.0").integerValue(), std::nullopt);
    EXPECT_EQ(parsed("99999999999999999999").integerValue(), std::nullopt);
    EXPECT_EQ(parsed("1.0").doubleValue(), 1.0);
    EXPECT_EQ(parsed("+.5").doubleValue(), 0.5);
    EXPECT_EQ(parsed("1E400").doubleValue(), std::nullopt);
    EXPECT_EQ(OrderedJSON::number(790165800.0).numberText(), "790165800");
    EXPECT_EQ(OrderedJSON::number(0.25).numberText(), "0.25");
    EXPECT_TRUE(OrderedJSON::number(1.0 / 0.0).isNull());
    EXPECT_EQ(OrderedJSON::numberFromText("1e"), std::nullopt);
    EXPECT_EQ(OrderedJSON::numberFromText("-2.5E-3")->doubleValue(), -2.5e-3);
}

struct PrintedNumberCase {
    double value;
    const char* text;
};

class OrderedJSONNumberTest : public ::testing::TestWithParam<PrintedNumberCase> {};

// Whole numbers up to 2^53 in plain digits, never in exponent form; every other number in the
// shortest text that reads back as the same double.
TEST_P(OrderedJSONNumberTest, PrintsPlainDigitsForWholeNumbersAndReadsBackEqual) {
    // 2^53 is 9007199254740992, so 1e20 is past that limit and prints as "1e+20". 1.5e-7 prints
    // with a two-digit exponent, "1.5e-07", and -0.0 keeps its sign.
    const OrderedJSON number = OrderedJSON::number(GetParam().value);
    EXPECT_EQ(number.numberText(), GetParam().text);
    EXPECT_EQ(OrderedJSON::parse(number.compact())->doubleValue(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Values, OrderedJSONNumberTest,
    ::testing::Values(
        PrintedNumberCase{100000.0, "100000"}, PrintedNumberCase{790000000.0, "790000000"},
        PrintedNumberCase{-1200000.0, "-1200000"}, PrintedNumberCase{1768473000.0, "1768473000"},
        PrintedNumberCase{9007199254740992.0, "9007199254740992"},
        PrintedNumberCase{-9007199254740992.0, "-9007199254740992"},
        PrintedNumberCase{1e20, "1e+20"}, PrintedNumberCase{0.1, "0.1"},
        PrintedNumberCase{1768473000.25, "1768473000.25"}, PrintedNumberCase{1.5e-7, "1.5e-07"},
        PrintedNumberCase{0.0, "0"}, PrintedNumberCase{-0.0, "-0"}),
    [](const auto& info) { return tarnel::test::caseName(info.param.text); });

// Surrogate escapes in either letter case join into a single four-byte UTF-8 character, which
// prints raw rather than escaped.
TEST(OrderedJSONTest, EscapedSurrogatePairIsOneCharacter) {
    const OrderedJSON text = parsed(R"("\ud83D\uDE00")");
    EXPECT_EQ(text.stringValue(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(text.formatted(), "\"\xF0\x9F\x98\x80\"");
}

TEST(OrderedJSONTest, EscapesPrintInTheirCanonicalForm) {
    const OrderedJSON text = parsed(R"("\/ \u00e9 \u001F \u0000 \b\f\n\r\t \" \\ \u007f")");
    EXPECT_EQ(text.formatted(), "\"/ \xC3\xA9 \\u001f \\u0000 \\b\\f\\n\\r\\t \\\" \\\\ \x7F\"");
    EXPECT_EQ(OrderedJSON::string("a/b").compact(OrderedJSON::Slashes::escaped), R"("a\/b")");
}

// Invalid bytes in a string built in C++ print as replacement characters, so the printed text
// parses again.
TEST(OrderedJSONTest, TextThatIsNotUTF8PrintsAsReplacementCharacters) {
    const std::string printed = OrderedJSON::string("a\xFF"
                                                    "b")
                                    .formatted();
    EXPECT_EQ(printed, "\"a\xEF\xBF\xBD"
                       "b\"");
    EXPECT_TRUE(OrderedJSON::parse(printed).has_value());
}

// The indented form uses two spaces per level and ": " after keys, prints empty containers as {}
// and [], and ends without a newline; any space, tab, CR or LF in the input is dropped.
TEST(OrderedJSONTest, CanonicalLayout) {
    const std::string canonical = "{\n"
                                  "  \"a\": [\n"
                                  "    1,\n"
                                  "    {\n"
                                  "      \"b\": null\n"
                                  "    }\n"
                                  "  ],\n"
                                  "  \"e\": {},\n"
                                  "  \"f\": [],\n"
                                  "  \"t\": true\n"
                                  "}";
    EXPECT_EQ(parsed(canonical).formatted(), canonical);
    const OrderedJSON spaced =
        parsed(" {\"a\" :[1 ,{ \"b\":null}],\r\n\"e\":{ },\"f\":[\t],\"t\":true}\n");
    EXPECT_EQ(spaced.formatted(), canonical);
    EXPECT_EQ(spaced.compact(), R"({"a":[1,{"b":null}],"e":{},"f":[],"t":true})");
}

struct ErrorCase {
    std::string text;
    std::int64_t offset;
};

// Lets test failures show each case's text and offset.
void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
    *out << testing::PrintToString(errorCase.text) << " at " << errorCase.offset;
}

class OrderedJSONErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(OrderedJSONErrorTest, FailsAtTheByteItGaveUpOn) {
    const auto result = OrderedJSON::parse(GetParam().text);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error(), OrderedJSON::ParseError::invalid(GetParam().offset));
}

INSTANTIATE_TEST_SUITE_P(
    Faults, OrderedJSONErrorTest,
    testing::Values(
        ErrorCase{"", 0}, ErrorCase{" ", 1}, ErrorCase{"[1,]", 3}, ErrorCase{R"({"a":1,})", 7},
        ErrorCase{"[,1]", 1}, ErrorCase{"[1 2]", 3}, ErrorCase{"truex", 4}, ErrorCase{"nul", 0},
        ErrorCase{"{} x", 3}, ErrorCase{"\xEF\xBB\xBF{}", 0}, ErrorCase{R"("\ud800")", 7},
        ErrorCase{R"("\ud800\u0041")", 13}, ErrorCase{R"("\udc00")", 7}, ErrorCase{R"(["\x"])", 4},
        ErrorCase{"\"a\tb\"", 2}, ErrorCase{"[", 1}, ErrorCase{R"({"a" 1})", 5},
        ErrorCase{R"({"a":1 "b":2})", 7}, ErrorCase{R"({1:2})", 1}, ErrorCase{R"(  "abc)", 2},
        ErrorCase{R"("\)", 1}, ErrorCase{R"("\u12")", 3}, ErrorCase{R"("\u12G4")", 3},
        ErrorCase{R"("\ud800\u12")", 9}, ErrorCase{R"("\ud800)", 7}, ErrorCase{R"("\ud800\u)", 9},
        ErrorCase{R"("\ud800x")", 7}, ErrorCase{R"("\ud800\n")", 7},
        ErrorCase{R"("\udbff\udbff")", 13}, ErrorCase{"1.2.3", 0}, ErrorCase{"--1", 0},
        ErrorCase{"1e+", 0}, ErrorCase{"-", 0}, ErrorCase{".", 0}, ErrorCase{"}", 0},
        ErrorCase{"\"a\xFF\"", 2}, ErrorCase{"\"a\xC3(\"", 2}, ErrorCase{"\"a\xED\xA0\x80\"", 2},
        ErrorCase{"\"a\xC0\xAF\"", 2}, ErrorCase{"\"a\xE2\x82", 0},
        ErrorCase{std::string("\"\0\"", 3), 1},
        // Only space, tab, line feed and carriage return are whitespace.
        ErrorCase{"[1,\f2]", 3}, ErrorCase{"\v1", 0}, ErrorCase{"{\"a\":1}\xC2\xA0", 7},
        // A stray letter after a literal is found by the separator check of its container.
        ErrorCase{"[truex]", 5}, ErrorCase{R"({"a":nullx})", 9},
        // The text ends, or something else stands, where a colon, a value or a key is due.
        ErrorCase{R"({"a")", 4}, ErrorCase{R"({"a":)", 5}, ErrorCase{"[1", 2},
        ErrorCase{R"({"a":1,)", 7}, ErrorCase{R"({"a":1,"b"})", 10}),
    [](const auto& info) {
        return tarnel::test::caseName(info.param.text) + "_at" + std::to_string(info.param.offset);
    });

// With kMaxDepth levels the input parses; one level more fails at offset limit, the first bracket
// past the limit. Each object level `{"a":` is five bytes, so there the failure falls at limit *
// 5.
TEST(OrderedJSONTest, NestingIsBoundedSoDeepInputIsAnErrorNotACrash) {
    const std::size_t limit = OrderedJSON::kMaxDepth;
    const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_TRUE(OrderedJSON::parse(deepest).has_value());

    const std::string tooDeep = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    EXPECT_EQ(OrderedJSON::parse(tooDeep).error().offset, static_cast<std::int64_t>(limit));

    std::string objects;
    for (std::size_t level = 0; level < 100'000; ++level) {
        objects += R"({"a":)";
    }
    EXPECT_EQ(OrderedJSON::parse(objects).error().offset, static_cast<std::int64_t>(limit * 5));
}

} // namespace
} // namespace tarnel
