// Parse-and-print goldens: each "<name>.input.json" under Tests/Data/ordered-json prints exactly as
// "<name>.formatted.json", and every printed form reads back as the same value.
#include "JSON/OrderedJSON.h"
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace tarnel {
namespace {

namespace fs = std::filesystem;

// An input and its golden share the name in front of these suffixes.
constexpr std::string_view kInputSuffix = ".input.json";
constexpr std::string_view kFormattedSuffix = ".formatted.json";

std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

// The indented form, the compact form and the compact form with escaped slashes must each parse
// back to a value equal to the original, order and number texts included.
void expectReadsBackAsItself(const OrderedJSON& value) {
    for (const std::string& printed :
         {value.formatted(), value.compact(), value.compact(OrderedJSON::Slashes::escaped)}) {
        const auto reparsed = OrderedJSON::parse(printed);
        ASSERT_TRUE(reparsed.has_value()) << printed;
        EXPECT_EQ(*reparsed, value) << printed;
    }
}

// For each input the formatted text must equal its golden, the golden must parse to an equal
// value, and formatting the golden again must reproduce it byte for byte.
TEST(OrderedJSONGoldenTest, InputsPrintAsTheirGoldens) {
    const fs::path folder = fs::path{TARNEL_TEST_DATA_DIR} / "ordered-json";
    int goldens = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(kInputSuffix)) {
            continue;
        }
        SCOPED_TRACE(file);
        ++goldens;
        const std::string name = file.substr(0, file.size() - kInputSuffix.size());
        const auto value = OrderedJSON::parse(readFile(entry.path()));
        ASSERT_TRUE(value.has_value());
        // A golden missing from the folder reads as empty and fails the comparison below.
        const std::string golden = readFile(folder / (name + std::string{kFormattedSuffix}));
        EXPECT_EQ(value->formatted(), golden);

        const auto goldenValue = OrderedJSON::parse(golden);
        ASSERT_TRUE(goldenValue.has_value());
        EXPECT_EQ(*goldenValue, *value);
        EXPECT_EQ(goldenValue->formatted(), golden) << "the canonical layout is not a fixed point";
        expectReadsBackAsItself(*value);
    }
    // At least six inputs must be found, so a folder emptied of goldens cannot pass without
    // checking anything.
    EXPECT_GE(goldens, 6);
}

TEST(OrderedJSONGoldenTest, EveryAgentPayloadReadsBackAsItself) {
    for (const auto& entry : fs::recursive_directory_iterator(TARNEL_AGENT_PAYLOADS_DIR)) {
        const std::string file = entry.path().filename().string();
        // Files marked .invalid.json are not meant to parse and are skipped.
        if (!file.ends_with(".json") || file.ends_with(".invalid.json")) {
            continue;
        }
        SCOPED_TRACE(file);
        const auto value = OrderedJSON::parse(readFile(entry.path()));
        ASSERT_TRUE(value.has_value());
        expectReadsBackAsItself(*value);
    }
}

// Repeated keys, their order, empty containers and the empty key all survive on one compact line.
TEST(OrderedJSONGoldenTest, CompactKeepsOrderAndNumberTextsOnOneLine) {
    const auto value = OrderedJSON::parse(
        readFile(fs::path{TARNEL_TEST_DATA_DIR} / "ordered-json" / "repeated-keys.input.json"));
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->compact(),
              R"({"z":1,"a":{"y":[],"x":{}},"z":2,"":3,"a":null,"z":{"z":[{"k":1,"k":2}]}})");
}

} // namespace
} // namespace tarnel
