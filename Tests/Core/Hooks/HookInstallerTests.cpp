/*
 * Checks HookInstaller, which edits an agent's JSON settings text to put in, detect and take out
 * hook groups that run the relay tool. installing adds our group under each listed event that
 * lacks one and leaves every other byte as it was. uninstalling removes each hook of ours, then
 * any group or event that this left empty, and an empty hooks member. state and holdsOurs only
 * read, and unreadable or wrongly shaped texts are refused with a Failure. Hand-written cases,
 * fixtures with goldens, randomly spaced variants and a table of command lines check these paths
 * against one another.
 */
#include "CaseName.h"
#include "HookTestSupport.h"
#include "Hooks/HookInstaller.h"

#include "JSON/OrderedJSON.h"
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace tarnel {
namespace {

using test::hookFixture;
using test::readBytes;
using State = HookInstaller::State;
using Failure = HookInstaller::Failure;

// A two-event installer keeps the expected texts short; the goldens below use the real event lists.
const HookInstaller kInstaller{
    "\"/s/tarnel-agent\" claude", {"SessionStart", "Stop"}, "tarnel-agent", 5};

// Our hook in compact form, with its members in the order installing writes them: type, command,
// timeout.
constexpr std::string_view kOurHook =
    R"({"type":"command","command":"\"/s/tarnel-agent\" claude","timeout":5})";

// Our whole group as installing writes it into a minified file: a single "hooks" array holding
// only our hook.
std::string ourGroupCompact() {
    return std::string(R"({"hooks":[)") + std::string(kOurHook) + "]}";
}

// Our group as the canonical printer lays it out under an event of a settings file.
std::string ourGroupLines(const std::string& indent) {
    // Every line carries the indent, and each level adds two spaces. There is no line feed after
    // the closing brace, so callers add whatever separator follows.
    return indent + "{\n" + indent + "  \"hooks\": [\n" + indent + "    {\n" + indent +
           "      \"type\": \"command\",\n" + indent +
           "      \"command\": \"\\\"/s/tarnel-agent\\\" claude\",\n" + indent +
           "      \"timeout\": 5\n" + indent + "    }\n" + indent + "  ]\n" + indent + "}";
}

// The canonical document holding our group under each of kInstaller's two events, in order,
// without a trailing line feed.
std::string previewText() {
    return "{\n  \"hooks\": {\n    \"SessionStart\": [\n" + ourGroupLines("      ") +
           "\n    ],\n    \"Stop\": [\n" + ourGroupLines("      ") + "\n    ]\n  }\n}";
}

TEST(HookInstallerTest, CommandQuotesTheRelayToolPathAndNamesTheAgent) {
    // The path goes inside double quotes even without blanks, and the agent name follows after one
    // blank.
    EXPECT_EQ(HookInstaller::commandLine("/home/ada/.local/share/Tarnel/tarnel-agent", "claude"),
              "\"/home/ada/.local/share/Tarnel/tarnel-agent\" claude");
    EXPECT_EQ(
        HookInstaller::commandLine("/home/a b/Application Support/Tarnel/tarnel-agent", "codex"),
        "\"/home/a b/Application Support/Tarnel/tarnel-agent\" codex");
}

// The agents hand the line to the shell: a path holding the characters it still expands inside
// double quotes must reach the relay tool as one plain argument, and run nothing of its own.
TEST(HookInstallerTest, CommandKeepsShellCharactersOfThePathLiteral) {
    // The path holds a double quote, a semicolon, $( ), backticks, $HOME and a backslash, each of
    // which the shell would act on inside double quotes.
    const std::string path =
        "/home/x\"; echo ran; \"/$(echo ran)/`echo ran`/$HOME/a\\b/tarnel-agent";
    const std::string line = HookInstaller::commandLine(path, "claude");
    EXPECT_EQ(
        line,
        R"("/home/x\"; echo ran; \"/\$(echo ran)/\`echo ran\`/\$HOME/a\\b/tarnel-agent" claude)");

    // set -- makes the shell split the line into positional parameters without running them, and
    // printf then prints the word count and each word, each followed by a bar.
    const std::string script = "set -- " + line + "; printf '%s|' \"$#\" \"$@\"";
    std::FILE* shell = ::popen(script.c_str(), "r");
    ASSERT_NE(shell, nullptr);
    std::string words;
    // Collects everything the shell printed until it closes its output.
    for (int c = std::fgetc(shell); c != EOF; c = std::fgetc(shell)) {
        words += static_cast<char>(c);
    }
    ::pclose(shell);
    // Expects exactly two words: the path unchanged and the agent name. Any "ran" printed by an
    // expansion would break the match.
    EXPECT_EQ(words, "2|" + path + "|claude|");
}

TEST(HookInstallerTest, PreviewIsTheDocumentOfOurHooksAlone) {
    EXPECT_EQ(kInstaller.preview(), previewText());
}

TEST(HookInstallerTest, PreviewListsEveryEventOfEachAgentInOrder) {
    for (const std::string_view agent : {"claude", "codex"}) {
        const HookInstaller installer = test::hookInstaller(agent, "/s");
        const auto parsed = OrderedJSON::parse(installer.preview());
        ASSERT_TRUE(parsed);
        const OrderedJSON::Object& events = *parsed->find("hooks")->objectMembers();
        // For each agent, the hooks object lists one member per installer event in the same order,
        // each holding an array of just group(event).
        ASSERT_EQ(events.size(), installer.events.size());
        for (std::size_t index = 0; index < events.size(); ++index) {
            EXPECT_EQ(events[index].key, installer.events[index]);
            EXPECT_EQ(events[index].value,
                      OrderedJSON::array({installer.group(events[index].key)}));
        }
        EXPECT_EQ(installer.state(installer.preview()), State::installed);
    }
}

TEST(HookInstallerTest, GroupLine5EscapesTheCommandsQuotes) {
    const HookInstaller installer = test::hookInstaller("claude", "/home/ada/.local/share/Tarnel");
    // The command and timeout lines sit at twelve spaces, the depth of a hook object in the
    // canonical layout, and the command's quotes appear escaped inside the JSON string.
    EXPECT_NE(installer.preview().find(
                  "            \"command\": \"\\\"/home/ada/.local/share/Tarnel/tarnel-agent\\\" "
                  "claude\",\n            \"timeout\": 5\n"),
              std::string::npos);
}

// Codex clamps the timeout of its session-closing hooks to three seconds and warns on every run
// when a hook asks for more; its other events keep the general timeout.
TEST(HookInstallerTest, CodexClosingHooksGetTheTimeoutCodexAllows) {
    const HookInstaller installer = test::hookInstaller("codex", "/s");
    const auto preview = OrderedJSON::parse(installer.preview());
    ASSERT_TRUE(preview);
    for (const OrderedJSON::Member& event : *preview->find("hooks")->objectMembers()) {
        // SessionEnd and Interrupt are the closing events: they must read 3, and every other event
        // of this installer 5.
        const bool closing = event.key == "SessionEnd" || event.key == "Interrupt";
        // Takes the first hook of the first group under the event.
        const OrderedJSON hook =
            (*event.value.arrayElements())[0].find("hooks")->arrayElements()->at(0);
        EXPECT_EQ(hook.find("timeout")->integerValue(), closing ? 3 : 5) << event.key;
    }
    const auto claude = OrderedJSON::parse(test::hookInstaller("claude", "/s").preview());
    ASSERT_TRUE(claude);
    // Under the claude installer, each event's group carries the general timeout of 5.
    for (const OrderedJSON::Member& event : *claude->find("hooks")->objectMembers()) {
        EXPECT_NE(event.value.compact().find("\"timeout\":5"), std::string::npos) << event.key;
    }
}

// A hook of ours that an older install wrote with another timeout still counts as connected,
// and connecting again sets just that number, leaving every other byte and everyone else's hooks.
struct RetimeCase {
    const char* name;
    std::string_view before;
    std::string_view after;
};

// A one-event installer whose last argument pairs SessionEnd with 3 against the general 5, so each
// case can show one hook being retimed.
const HookInstaller kClosingInstaller{
    "\"/s/tarnel-agent\" codex", {"SessionEnd"}, "tarnel-agent", 5, {{"SessionEnd", 3}}};

class HookInstallerRetimeTest : public ::testing::TestWithParam<RetimeCase> {};

TEST_P(HookInstallerRetimeTest, OurOlderTimeoutIsSetAnewInPlace) {
    const RetimeCase& c = GetParam();
    // A differing timeout does not stop the hook counting as ours, so state is already installed
    // before any edit.
    EXPECT_EQ(kClosingInstaller.state(c.before), State::installed);
    EXPECT_EQ(kClosingInstaller.installing(c.before), std::string(c.after));
    // Installing the result again changes nothing.
    EXPECT_EQ(kClosingInstaller.installing(c.after), std::string(c.after));
}

// Only our hook's timeout number changes. The blanks around "timeout" :  5  survive, 5.0 becomes 3
// in place, and the other hook's 5 beside ours stays. A 3 is left alone, and a hook of ours with
// no timeout gets none added.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookInstallerRetimeTest,
    ::testing::Values(
        RetimeCase{
            "OursWithFive",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"\"/s/tarnel-agent\" codex","timeout" :  5 }]}]}})",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"\"/s/tarnel-agent\" codex","timeout" :  3 }]}]}})"},
        RetimeCase{
            "OursWithFivePointZero",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"timeout":5.0,"command":"\"/s/tarnel-agent\" codex"}]}]}})",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"timeout":3,"command":"\"/s/tarnel-agent\" codex"}]}]}})"},
        RetimeCase{
            "OnlyOursBesideAnotherHookWithFive",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"x","timeout":5},{"command":"\"/s/tarnel-agent\" codex","timeout":5}]}]}})",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"x","timeout":5},{"command":"\"/s/tarnel-agent\" codex","timeout":3}]}]}})"},
        RetimeCase{
            "OursAlreadyThree",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"\"/s/tarnel-agent\" codex","timeout":3}]}]}})",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"\"/s/tarnel-agent\" codex","timeout":3}]}]}})"},
        RetimeCase{
            "OursWithoutTimeoutLeftAlone",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"\"/s/tarnel-agent\" codex"}]}]}})",
            R"({"hooks":{"SessionEnd":[{"hooks":[{"command":"\"/s/tarnel-agent\" codex"}]}]}})"}),
    [](const auto& info) { return std::string(info.param.name); });

struct InstallCase {
    const char* name;
    // An absent input is the case named no file.
    std::optional<std::string> input;
    std::string expected;
};

class HookInstallingTest : public ::testing::TestWithParam<InstallCase> {};

TEST_P(HookInstallingTest, AddsOurGroupWhereItIsMissingAndNothingElse) {
    const InstallCase& testCase = GetParam();
    const auto installed = kInstaller.installing(testCase.input);
    ASSERT_TRUE(installed) << testCase.name;
    EXPECT_EQ(*installed, testCase.expected) << testCase.name;
    // Whatever the input, the result must read as installed, and installing it again must return
    // it unchanged.
    EXPECT_EQ(kInstaller.state(*installed), State::installed);
    EXPECT_EQ(kInstaller.installing(*installed), *installed) << "installing twice changes nothing";
}

const std::string kGroup = ourGroupCompact();

// A missing file or a blank text gives the preview. The no-file case and ASCII blanks ending in a
// line feed add one at the end; the non-ASCII blanks do not. Otherwise, our group goes after an
// event's existing groups, and missing events follow existing keys in event order. A missing hooks
// member goes last, with neighbours' numbers such as 1.50 and -0 kept as written. Commands running
// the tool from an older path count as ours, only the first of a repeated Stop is filled, and
// empty arrays in a laid-out file are filled in that layout.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookInstallingTest,
    ::testing::Values(
        InstallCase{"no file", std::nullopt, previewText() + "\n"},
        InstallCase{"empty text", "", previewText()},
        InstallCase{"white space ending in a line feed", " \t\n", previewText() + "\n"},
        InstallCase{"non-ASCII white space", "\u00a0\u3000", previewText()},
        InstallCase{"empty object", "{}\n", previewText() + "\n"},
        InstallCase{"user group first, new event keys last in event order",
                    R"({"hooks":{"Stop":[{"hooks":[{"command":"say hi"}]}],"PreToolUse":[]}})",
                    R"({"hooks":{"Stop":[{"hooks":[{"command":"say hi"}]},)" + kGroup +
                        R"(],"PreToolUse":[],"SessionStart":[)" + kGroup + "]}}"},
        InstallCase{"no hooks member: appended last, neighbours and numbers kept",
                    R"({"a":1.50,"b":[1e2,-0]})",
                    R"({"a":1.50,"b":[1e2,-0],"hooks":{"SessionStart":[)" + kGroup +
                        R"(],"Stop":[)" + kGroup + "]}}"},
        InstallCase{"partial: only the missing event gets a group",
                    R"({"hooks":{"SessionStart":[)" + kGroup + "]}}",
                    R"({"hooks":{"SessionStart":[)" + kGroup + R"(],"Stop":[)" + kGroup + "]}}"},
        InstallCase{
            "older path counts as ours",
            R"({"hooks":{"SessionStart":[{"hooks":[{"command":"/old/tarnel-agent x"}]}],"Stop":[{"hooks":[{"command":"tarnel-agent"}]}]}})",
            R"({"hooks":{"SessionStart":[{"hooks":[{"command":"/old/tarnel-agent x"}]}],"Stop":[{"hooks":[{"command":"tarnel-agent"}]}]}})"},
        InstallCase{"only the first of a repeated event key is looked at",
                    R"({"hooks":{"Stop":[],"Stop":[)" + kGroup + R"(],"SessionStart":[)" + kGroup +
                        "]}}",
                    R"({"hooks":{"Stop":[)" + kGroup + R"(],"Stop":[)" + kGroup +
                        R"(],"SessionStart":[)" + kGroup + "]}}"},
        InstallCase{"empty event array in a laid-out file",
                    "{\n  \"hooks\": {\n    \"SessionStart\": [],\n    \"Stop\": [ ]\n  }\n}",
                    "{\n  \"hooks\": {\n    \"SessionStart\": [\n" + ourGroupLines("      ") +
                        "\n    ],\n    \"Stop\": [\n" + ourGroupLines("      ") +
                        "\n    ]\n  }\n}"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct FailureCase {
    const char* name;
    std::string input;
    Failure failure;
};

class HookInstallerFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(HookInstallerFailureTest, RefusesWithoutEditingAndReadsAsNotInstalled) {
    const FailureCase& testCase = GetParam();
    // A refused text comes back as std::unexpected holding the failure, and the same text also
    // reads as notInstalled rather than as an error.
    EXPECT_EQ(kInstaller.installing(testCase.input), std::unexpected(testCase.failure))
        << testCase.name;
    EXPECT_EQ(kInstaller.state(testCase.input), State::notInstalled) << testCase.name;
}

// Bad JSON, bytes that are not UTF-8 and a leading byte-order mark are unreadable. A root that is
// not an object, a hooks member that is not an object, or a listed event whose value is not an
// array is an unexpected structure, even after a well-formed event.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookInstallerFailureTest,
    ::testing::Values(
        FailureCase{"syntax error", R"({"hooks": {)", Failure::unreadable},
        FailureCase{"trailing comma", R"({"a":1,})", Failure::unreadable},
        FailureCase{"not UTF-8", "{\"a\":\"\xff\"}", Failure::unreadable},
        FailureCase{"byte-order mark", "\xEF\xBB\xBF{}", Failure::unreadable},
        FailureCase{"root is an array", "[]", Failure::unexpectedStructure},
        FailureCase{"root is a string", R"("hooks")", Failure::unexpectedStructure},
        FailureCase{"hooks is an array", R"({"hooks":[]})", Failure::unexpectedStructure},
        FailureCase{"event is an object", R"({"hooks":{"Stop":{}}})", Failure::unexpectedStructure},
        FailureCase{"second event is a string", R"({"hooks":{"SessionStart":[],"Stop":"x"}})",
                    Failure::unexpectedStructure}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(HookInstallerTest, StateCountsTheEventsThatHoldOurs) {
    const std::string both =
        R"({"hooks":{"SessionStart":[)" + kGroup + R"(],"Stop":[)" + kGroup + "]}}";
    const std::string one = R"({"hooks":{"Stop":[{"hooks":[{"command":"x"}]},)" + kGroup + "]}}";
    // state never fails: no file and empty text both read as notInstalled.
    EXPECT_EQ(kInstaller.state(std::nullopt), State::notInstalled);
    EXPECT_EQ(kInstaller.state(""), State::notInstalled);
    EXPECT_EQ(kInstaller.state(both), State::installed);
    // Our group under only one of the two events gives partial, even with a user group beside it.
    EXPECT_EQ(kInstaller.state(one), State::partial);
    // Ours under an event the installer does not list counts for nothing in state.
    EXPECT_EQ(kInstaller.state(R"({"hooks":{"PreCompact":[)" + kGroup + "]}}"),
              State::notInstalled);
    // A hooks member that is not an object reads as notInstalled here, whereas installing refuses
    // it.
    EXPECT_EQ(kInstaller.state(R"({"hooks":"x"})"), State::notInstalled);
    // Only the first member named "command" or "hooks" counts.
    EXPECT_EQ(kInstaller.state(
                  R"({"hooks":{"Stop":[{"hooks":[{"command":"x","command":"tarnel-agent"}]}]}})"),
              State::notInstalled);
    // The first "hooks" array here is empty, so the second one, which holds ours, is not looked
    // at.
    EXPECT_EQ(kInstaller.state(R"({"hooks":{"Stop":[{"hooks":[],"hooks":[)" +
                               std::string(kOurHook) + "]}]}}"),
              State::notInstalled);
}

struct UninstallCase {
    const char* name;
    std::string input;
    std::string expected;
};

class HookUninstallingTest : public ::testing::TestWithParam<UninstallCase> {};

TEST_P(HookUninstallingTest, TakesOutOursAndNothingElse) {
    const UninstallCase& testCase = GetParam();
    const auto uninstalled = kInstaller.uninstalling(testCase.input);
    ASSERT_TRUE(uninstalled) << testCase.name;
    EXPECT_EQ(*uninstalled, testCase.expected) << testCase.name;
    // Uninstalling its own output again must change nothing.
    EXPECT_EQ(kInstaller.uninstalling(*uninstalled), *uninstalled);
}

// A text with no hooks member, a hooks member that is a string, or a blank text comes back byte
// for byte. Otherwise, every hook of ours goes wherever it stands, under any event, listed or not.
// Groups and events this emptied go with their separators, and an empty hooks member goes even
// when it was empty before. An event that was already empty (B) or of another kind (C) stays, as
// do user hooks and members like matcher. A repeated event key is handled member by member, and
// the layout and final line feed are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, HookUninstallingTest,
    ::testing::Values(
        UninstallCase{"no hooks member: byte for byte", "{ \"a\" :1.0 ,\n\t\"b\":null}",
                      "{ \"a\" :1.0 ,\n\t\"b\":null}"},
        UninstallCase{"hooks is a string: byte for byte", "{\"hooks\" : \"x\" }\n",
                      "{\"hooks\" : \"x\" }\n"},
        UninstallCase{"blank text", " \n", " \n"},
        UninstallCase{"empty hooks object goes", "{\n  \"a\": 1,\n  \"hooks\": {}\n}\n",
                      "{\n  \"a\": 1\n}\n"},
        UninstallCase{"only member goes", "{\n  \"hooks\": {}\n}", "{}"},
        UninstallCase{
            "user hook beside ours stays",
            R"({"hooks":{"Stop":[{"matcher":"","hooks":[{"command":"say hi"},)" +
                std::string(kOurHook) + R"(,{"command":"echo"}]}]}})",
            R"({"hooks":{"Stop":[{"matcher":"","hooks":[{"command":"say hi"},{"command":"echo"}]}]}})"},
        UninstallCase{
            "groups of ours go from the front, middle and end",
            R"({"hooks":{"Stop":[)" + kGroup + R"(,{"hooks":[{"command":"a"}]},)" + kGroup +
                R"(,{"hooks":[{"command":"b"}]},)" + kGroup + "," + kGroup + "]}}",
            R"({"hooks":{"Stop":[{"hooks":[{"command":"a"}]},{"hooks":[{"command":"b"}]}]}})"},
        UninstallCase{"events left empty go, others keep their places",
                      R"({"x":0,"hooks":{"A":[1],"SessionStart":[)" + kGroup +
                          R"(],"B":[],"Stop":[)" + kGroup + R"(],"C":{}},"y":0})",
                      R"({"x":0,"hooks":{"A":[1],"B":[],"C":{}},"y":0})"},
        UninstallCase{
            "ours under events we never install",
            R"({"hooks":{"PreCompact":[{"hooks":[{"command":"/opt/tarnel-agent codex"}]}]},"z":1})",
            R"({"z":1})"},
        UninstallCase{
            "elements of other kinds are passed over",
            R"({"hooks":{"Stop":[7,{"hooks":"x"},{"hooks":[]},{"hooks":[1,{"command":2},{"type":"command"}]},)" +
                kGroup + "]}}",
            R"({"hooks":{"Stop":[7,{"hooks":"x"},{"hooks":[]},{"hooks":[1,{"command":2},{"type":"command"}]}]}})"},
        UninstallCase{"a repeated event key is handled member by member",
                      R"({"hooks":{"Stop":[)" + kGroup +
                          R"(],"Stop":[{"hooks":[{"command":"a"}]},)" + kGroup + "]}}",
                      R"({"hooks":{"Stop":[{"hooks":[{"command":"a"}]}]}})"},
        UninstallCase{
            "laid out with a line feed at the end",
            "{\n  \"hooks\": {\n    \"Stop\": [\n      {\"hooks\": [{\"command\": \"a\"}]},\n" +
                ourGroupLines("      ") + "\n    ]\n  }\n}\n",
            "{\n  \"hooks\": {\n    \"Stop\": [\n      {\"hooks\": [{\"command\": \"a\"}]}\n    "
            "]\n  }\n}\n"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(HookInstallerTest, UninstallingRefusesWhatItCannotRead) {
    EXPECT_EQ(kInstaller.uninstalling("{"), std::unexpected(Failure::unreadable));
    // An unparsable text is unreadable and an array root an unexpected structure; unlike state,
    // uninstalling reports both as failures.
    EXPECT_EQ(kInstaller.uninstalling("[{\"hooks\":{}}]"),
              std::unexpected(Failure::unexpectedStructure));
}

// Real-world shaped settings files and what connecting and disconnecting make of them, byte for
// byte. Each fixture NAME.json has NAME.installed.json (after installing) and
// NAME.uninstalled.json (after uninstalling that again) beside it.
struct Golden {
    const char* name;
    const char* agent;
    bool uninstallGivesOriginal; // false when the original held hooks of ours or an event we fill
};

class HookInstallerGoldenTest : public ::testing::TestWithParam<Golden> {
protected:
    std::string file(std::string_view suffix) const {
        // Reads the fixture file named by this case's name plus the suffix.
        return readBytes(hookFixture(std::string(GetParam().name) + std::string(suffix)));
    }
    HookInstaller installer() const {
        // Each golden uses the installer for its case's agent over the shared support folder.
        return test::hookInstaller(GetParam().agent, test::kGoldenSupportFolder);
    }
};

TEST_P(HookInstallerGoldenTest, InstallAndUninstallMatchTheGoldens) {
    const std::string original = file(".json");
    const std::string installed = file(".installed.json");
    const std::string uninstalled = file(".uninstalled.json");
    // A fixture that reads as empty fails here, before any comparison.
    ASSERT_FALSE(original.empty());
    // The golden chain runs original to installed to uninstalled. Installing the installed text
    // must be a no-op, and each end must read as its expected state.
    EXPECT_EQ(installer().installing(original), installed);
    EXPECT_EQ(installer().uninstalling(installed), uninstalled);
    EXPECT_EQ(installer().installing(installed), installed);
    EXPECT_EQ(installer().state(installed), State::installed);
    EXPECT_EQ(installer().state(uninstalled), State::notInstalled);
    // For the other fixtures, uninstalling also takes out what they held before, so the round trip
    // back to the original is checked only here.
    if (GetParam().uninstallGivesOriginal) {
        EXPECT_EQ(uninstalled, original);
    }
}

// A file already in the canonical layout comes back in it, so the in-place edit and a whole
// canonical rewrite agree on content and, for such files, on every byte.
TEST_P(HookInstallerGoldenTest, CanonicalLayoutInCanonicalLayoutOut) {
    const auto canonical = [](const std::string& text) {
        const auto parsed = OrderedJSON::parse(text);
        // Parses and prints in the canonical layout, keeping a final line feed when the text had
        // one.
        return parsed->formatted() + (text.ends_with('\n') ? "\n" : "");
    };
    const std::string original = file(".json");
    const auto installed = installer().installing(original);
    ASSERT_TRUE(installed);
    // Installing into the canonical form of the original must equal the canonical form of the
    // in-place result; the same must hold for uninstalling below.
    EXPECT_EQ(installer().installing(canonical(original)), canonical(*installed));
    const auto uninstalled = installer().uninstalling(*installed);
    ASSERT_TRUE(uninstalled);
    EXPECT_EQ(installer().uninstalling(canonical(*installed)), canonical(*uninstalled));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, HookInstallerGoldenTest,
                         ::testing::Values(Golden{"claude-typical", "claude", true},
                                           Golden{"claude-odd-spacing", "claude", false},
                                           Golden{"claude-numbers-unicode", "claude", true},
                                           Golden{"claude-crlf", "claude", true},
                                           Golden{"claude-minified", "claude", true},
                                           Golden{"claude-older-path", "claude", false},
                                           Golden{"claude-empty-hooks", "claude", false},
                                           Golden{"claude-empty-object", "claude", true},
                                           Golden{"codex-tabs", "codex", true},
                                           Golden{"codex-older-timeouts", "codex", false}),
                         [](const auto& info) {
                             // googletest parameter names may hold only letters, digits and
                             // underscores, so the hyphens of the fixture names are dropped.
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

} // namespace
} // namespace tarnel

namespace tarnel {
namespace {

TEST(HookInstallerTest, HoldsOursLooksUnderEveryEvent) {
    // holdsOurs looks under any event, here one the installer does not list, and a bare path to
    // the tool counts.
    EXPECT_TRUE(kInstaller.holdsOurs(
        R"({"hooks":{"PreCompact":[{"hooks":[{"command":"/x/tarnel-agent"}]}]}})"));
    EXPECT_FALSE(kInstaller.holdsOurs(R"({"hooks":{}})"));
    EXPECT_FALSE(kInstaller.holdsOurs(R"({"hooks":{"Stop":[{"hooks":[{"command":"say"}]}]}})"));
    // Text that does not parse holds nothing of ours, even with the tool's name in it, so this is
    // no substring search.
    EXPECT_FALSE(kInstaller.holdsOurs("not json tarnel-agent"));
}

} // namespace
} // namespace tarnel

namespace tarnel {
namespace {

// The text with white space of every kind added at random between its tokens.
std::string withExtraSpace(std::string_view text, std::mt19937& random) {
    static constexpr std::array<std::string_view, 4> kSpaces = {" ", "\t", "\n", "\r\n"};
    const auto someSpace = [&] {
        // One call in three returns one of the four kinds of white space, chosen at random; the
        // rest return nothing.
        return random() % 3 == 0 ? kSpaces[random() % 4] : "";
    };
    std::string out;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Space goes before a closing bracket and after an opening bracket, comma or colon, and
        // only outside strings, so string contents and number tokens stay intact.
        const bool closing = !inString && (c == '}' || c == ']');
        const bool opening = !inString && (c == '{' || c == '[' || c == ',' || c == ':');
        out += closing ? someSpace() : "";
        out += c;
        out += opening ? someSpace() : "";
        // An escaped character is taken as it is, so an escaped quote inside a string does not end
        // it; otherwise a quote toggles whether we are inside a string.
        if (escaped) {
            escaped = false;
        } else if (inString && c == '\\') {
            escaped = true;
        } else if (c == '"') {
            inString = !inString;
        }
    }
    return out;
}

// Whatever the layout, our entries go in and come out again without disturbing a byte around
// them, and the content is what a whole canonical rewrite would hold. (Only a container that
// was empty keeps no white space of its own once emptied again, hence no empty root here.)
TEST(HookInstallerLayoutTest, AnyLayoutSurvivesInstallingAndUninstalling) {
    constexpr int kVariantsPerFixture = 60;
    // A fixed seed draws the same layouts on every run, so a failure can be repeated.
    std::mt19937 random(20260302);
    for (const char* name : {"claude-typical", "claude-numbers-unicode", "claude-crlf",
                             "claude-minified", "codex-tabs"}) {
        // The claude installer serves every fixture here, codex-tabs included.
        const HookInstaller installer = test::hookInstaller("claude", test::kGoldenSupportFolder);
        const std::string fixture = readBytes(hookFixture(std::string(name) + ".json"));
        for (int variant = 0; variant < kVariantsPerFixture; ++variant) {
            const std::string text = withExtraSpace(fixture, random);
            const auto installed = installer.installing(text);
            ASSERT_TRUE(installed) << text;
            // The reference is installing into the canonical rewrite of the same text.
            const auto canonical = installer.installing(OrderedJSON::parse(text)->formatted());
            // Content is compared by parsing, since the two texts differ in layout.
            EXPECT_EQ(OrderedJSON::parse(*installed), OrderedJSON::parse(*canonical)) << text;
            // Taking ours out again must give back the randomly spaced text exactly, white space
            // included.
            EXPECT_EQ(installer.uninstalling(*installed), text) << *installed;
            EXPECT_EQ(installer.installing(*installed), *installed);
        }
    }
}

} // namespace
} // namespace tarnel

namespace tarnel {
namespace {

// Whose hook a command line is. Ours runs a program named exactly as the relay tool, however an
// install of ours wrote the line; a user's program that merely carries the name in its own, or
// takes ours as an argument, stays the user's.
struct CommandCase {
    const char* name;
    std::string command;
    bool ours;
};
TARNEL_PRINTS_CASE_NAME(CommandCase)

// A support folder holding the characters that the shell treats specially inside double quotes,
// one quotation mark among them: the line an install wrote before they were escaped leaves a quote
// open, and is still ours.
const std::string kOddFolder = "/home/a \"b $c `d` \\e/Tarnel";

class HookCommandOwnerTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(HookCommandOwnerTest, OursOnlyWhenItRunsTheRelayTool) {
    const CommandCase& c = GetParam();
    // The odd support folder makes the installer's own path hold a double quote, a $, backticks
    // and a backslash.
    const HookInstaller installer = test::hookInstaller("claude", kOddFolder);
    // Puts the hook into a one-event document, so ownership is checked three ways: isOurs on the
    // hook, holdsOurs on the document, and whether uninstalling changes it.
    const OrderedJSON hook = OrderedJSON::object(
        {{"type", OrderedJSON::string("command")}, {"command", OrderedJSON::string(c.command)}});
    EXPECT_EQ(installer.isOurs(hook), c.ours) << c.command;
    const std::string document =
        OrderedJSON::object(
            {{"hooks",
              OrderedJSON::object({{"Stop", OrderedJSON::array({OrderedJSON::object(
                                                {{"hooks", OrderedJSON::array({hook})}})})}})}})
            .formatted();
    EXPECT_EQ(installer.holdsOurs(document), c.ours);
    EXPECT_EQ(installer.uninstalling(document) != document, c.ours)
        << "uninstalling takes out exactly the hooks that are ours";
}

// Quoted, single-quoted, bare, backslash-escaped and blank-led paths all count as ours when their
// last component is exactly tarnel-agent, as do lines for the odd folder written with or without
// escaping. The user keeps the rest: a longer name, a folder of that name, the tool as an argument
// or after a separator, an unclosed quote, a commented-out line, a quote left open later on, and
// the empty line.
INSTANTIATE_TEST_SUITE_P(
    Commands, HookCommandOwnerTest,
    ::testing::Values(
        CommandCase{"ours_quoted", "\"/home/ada/.local/share/Tarnel/tarnel-agent\" claude", true},
        CommandCase{"ours_quoted_other_folder",
                    "\"/Users/ada/Library/Application Support/Tarnel/tarnel-agent\" codex", true},
        CommandCase{"ours_bare_path", "/opt/tarnel/bin/tarnel-agent claude", true},
        CommandCase{"ours_bare_name", "tarnel-agent", true},
        CommandCase{"ours_with_agent_argument", "tarnel-agent codex", true},
        CommandCase{"ours_single_quoted", "'/home/a b/tarnel-agent' claude", true},
        CommandCase{"ours_escaped_blank", "/home/a\\ b/tarnel-agent claude", true},
        CommandCase{"ours_after_blanks", "  \t/s/tarnel-agent claude", true},
        CommandCase{"ours_escaped_today",
                    HookInstaller::commandLine(kOddFolder + "/tarnel-agent", "claude"), true},
        CommandCase{"ours_as_written_before_escaping", "\"" + kOddFolder + "/tarnel-agent\" claude",
                    true},
        CommandCase{"user_script_with_our_name_as_prefix", "~/bin/tarnel-agent-log.sh", false},
        CommandCase{"user_script_with_our_name_as_prefix_quoted",
                    "\"/home/ada/bin/tarnel-agent-log.sh\" claude", false},
        CommandCase{"user_program_with_our_name_as_suffix", "my-tarnel-agent claude", false},
        CommandCase{"user_folder_named_like_ours", "/home/ada/tarnel-agent/notify.sh", false},
        CommandCase{"our_name_as_argument", "echo tarnel-agent", false},
        CommandCase{"our_path_as_argument",
                    "logger \"/home/ada/.local/share/Tarnel/tarnel-agent\" claude", false},
        CommandCase{"our_name_after_a_command_separator", "true; tarnel-agent claude", false},
        CommandCase{"an_unclosed_quote", "\"/s/tarnel-agent claude", false},
        CommandCase{"commented_out_by_the_user", "#\"/s/tarnel-agent\" claude", false},
        CommandCase{"a_quote_left_open_after_ours", "\"/s/tarnel-agent\" claude 'x", false},
        CommandCase{"ours_after_a_line_continuation", "\\\n \"/s/tarnel-agent\" claude", true},
        CommandCase{"empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel
