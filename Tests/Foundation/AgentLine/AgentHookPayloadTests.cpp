/*
 * Tests AgentEvent::fromHookInput, which turns the JSON a coding agent hands to a hook into an
 * event, or into nullopt when the payload gives none. A table maps every payload file on disk to
 * the signal and cwd it should give: one test keeps that table and the folder in step, and another
 * runs each file under every AgentKind. The Codex schema files are cross-checked by building a
 * minimal payload from each event name they declare. An inline parameterized table covers event
 * names, session ids, cwd values, notification kinds and malformed JSON.
 */
#include "AgentLine/AgentEvent.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace tarnel {
namespace {

namespace fs = std::filesystem;

// Passed in as the event date; expected events use the same stamp, so the half second must come
// through unchanged.
const Date kStamp = dateFromUnixSeconds(1'700'000'000.5);
// These are the session_id values the payload files carry; which one a file should give is chosen
// by its name's prefix.
constexpr std::string_view kClaudeSession = "abc123";
constexpr std::string_view kCodexSession = "019e5a3c-7f2b-7d41-9c3e-2a6f1b8d4e50";

// Reads the file as raw bytes; a file that cannot be opened comes back as an empty string, which
// the payload test rejects.
std::string readFile(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

struct PayloadCase {
    // Absent means the payload must give no event at all.
    std::optional<AgentSignal> signal; // absent: the payload gives no event
    // The cwd the event should carry, nullopt when it should have none.
    std::optional<std::string> cwd;
};

const std::optional<std::string> kNoCwd;
const std::optional<std::string> kClaudeCwd = "/Users/...";
const std::optional<std::string> kCodexCwd = "/Users/me/project";

// Every payload file under Tests/Data/agent-payloads, by its path inside that folder.
const std::map<std::string, PayloadCase>& expectedPayloads() {
    // Keys are paths relative to the payload folder, including the codex-schemas subfolder, in the
    // form payloadFilesOnDisk produces. Several event names give no event even in well-formed
    // payloads (PreToolUse, PreCompact, SubagentStart, SubagentStop, PostToolUseFailure,
    // StopFailure), and so do the two legacy Notification files.
    static const std::map<std::string, PayloadCase> cases{
        {"claude-Notification-idle_prompt.constructed.json", {AgentSignal::finished, kClaudeCwd}},
        {"claude-Notification-legacy-2025-07.json", {std::nullopt, kNoCwd}},
        {"claude-Notification-legacy-2025-11.json", {std::nullopt, kClaudeCwd}},
        {"claude-Notification-permission_prompt-2026-01.json",
         {AgentSignal::waitingForApproval, kClaudeCwd}},
        {"claude-Notification-permission_prompt.json",
         {AgentSignal::waitingForApproval, kClaudeCwd}},
        {"claude-PermissionRequest-legacy-2026-03.json",
         {AgentSignal::waitingForApproval, kClaudeCwd}},
        {"claude-PermissionRequest.json", {AgentSignal::waitingForApproval, kClaudeCwd}},
        {"claude-PostToolUse.json", {AgentSignal::working, kClaudeCwd}},
        {"claude-PostToolUseFailure.json", {std::nullopt, kClaudeCwd}},
        {"claude-PreCompact.json", {std::nullopt, kClaudeCwd}},
        {"claude-PreToolUse-legacy-2025-07.json", {std::nullopt, kNoCwd}},
        {"claude-PreToolUse-windows-write-fragment.invalid.json", {std::nullopt, kNoCwd}},
        {"claude-PreToolUse.json", {std::nullopt, kNoCwd}},
        {"claude-SessionEnd-legacy-2026-01.json", {AgentSignal::sessionEnded, kClaudeCwd}},
        {"claude-SessionEnd.json", {AgentSignal::sessionEnded, kClaudeCwd}},
        {"claude-SessionStart-legacy-2025-10.json", {AgentSignal::sessionStarted, kNoCwd}},
        {"claude-SessionStart.json", {AgentSignal::sessionStarted, kClaudeCwd}},
        {"claude-Stop-legacy-2025-10.json", {AgentSignal::finished, kNoCwd}},
        {"claude-Stop.json", {AgentSignal::finished, kClaudeCwd}},
        {"claude-StopFailure.json", {std::nullopt, kClaudeCwd}},
        {"claude-SubagentStart.json", {std::nullopt, kClaudeCwd}},
        {"claude-SubagentStop-legacy-2026-01.json", {std::nullopt, kClaudeCwd}},
        {"claude-SubagentStop.json", {std::nullopt, kClaudeCwd}},
        {"claude-UserPromptSubmit.json", {AgentSignal::working, kClaudeCwd}},
        {"codex-PermissionRequest.constructed.json", {AgentSignal::waitingForApproval, kCodexCwd}},
        {"codex-PostToolUse.constructed.json", {AgentSignal::working, kCodexCwd}},
        {"codex-PreToolUse.constructed.json", {std::nullopt, kCodexCwd}},
        {"codex-SessionStart.constructed.json", {AgentSignal::sessionStarted, kCodexCwd}},
        {"codex-Stop-nulls.constructed.json", {AgentSignal::finished, kCodexCwd}},
        {"codex-Stop.constructed.json", {AgentSignal::finished, kCodexCwd}},
        {"codex-UserPromptSubmit.constructed.json", {AgentSignal::working, kCodexCwd}},
        // A schema describes a payload but is none: no "hook_event_name" at its top level.
        {"codex-schemas/permission-request.command.input.schema.json", {std::nullopt, kNoCwd}},
        {"codex-schemas/post-tool-use.command.input.schema.json", {std::nullopt, kNoCwd}},
        {"codex-schemas/pre-tool-use.command.input.schema.json", {std::nullopt, kNoCwd}},
        {"codex-schemas/session-start.command.input.schema.json", {std::nullopt, kNoCwd}},
        {"codex-schemas/stop.command.input.schema.json", {std::nullopt, kNoCwd}},
        {"codex-schemas/user-prompt-submit.command.input.schema.json", {std::nullopt, kNoCwd}},
    };
    return cases;
}

// Walks the folder and its subfolders, keeping .json files as relative paths; the walk order is
// unspecified, so callers use only the count and membership.
std::vector<std::string> payloadFilesOnDisk() {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(TARNEL_AGENT_PAYLOADS_DIR)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            names.push_back(entry.path().lexically_relative(TARNEL_AGENT_PAYLOADS_DIR).string());
        }
    }
    return names;
}

// The size check catches table entries whose file is gone, and the membership check names each
// file on disk that the table lacks.
TEST(AgentHookPayloadTest, EveryPayloadFileIsInTheTable) {
    const auto onDisk = payloadFilesOnDisk();
    EXPECT_EQ(onDisk.size(), expectedPayloads().size());
    for (const auto& name : onDisk) {
        EXPECT_TRUE(expectedPayloads().contains(name)) << name << " has no expected mapping";
    }
}

// Each file runs once per AgentKind against the same expectations, so the mapping must not depend
// on the agent passed in; the event simply carries that agent.
TEST(AgentHookPayloadTest, PayloadFilesMapAlikeForBothAgents) {
    for (const auto& [name, expected] : expectedPayloads()) {
        SCOPED_TRACE(name);
        const std::string payload = readFile(fs::path{TARNEL_AGENT_PAYLOADS_DIR} / name);
        // A table entry whose file is missing reads as empty and stops here instead of looking
        // like a payload that gives no event.
        ASSERT_FALSE(payload.empty());
        // Codex files carry the Codex session id whatever agent they are run as.
        const std::string_view session = name.starts_with("codex") ? kCodexSession : kClaudeSession;
        for (const AgentKind agent : allAgentKinds) {
            const auto event = AgentEvent::fromHookInput(payload, agent, kStamp);
            if (!expected.signal) {
                EXPECT_EQ(event, std::nullopt);
                continue;
            }
            EXPECT_EQ(event, (AgentEvent{agent, std::string{session}, expected.cwd,
                                         *expected.signal, kStamp}));
        }
    }
}

// The fragment holds a literal "..." line, and the parser must stop at the first dot of "...\n}",
// counted in bytes from the start of the file.
TEST(AgentHookPayloadTest, TheInvalidFragmentFailsToParseAtItsEllipsis) {
    const std::string fragment = readFile(fs::path{TARNEL_AGENT_PAYLOADS_DIR} /
                                          "claude-PreToolUse-windows-write-fragment.invalid.json");
    const auto parsed = OrderedJSON::parse(fragment);
    ASSERT_FALSE(parsed.has_value());
    EXPECT_EQ(parsed.error().offset, static_cast<std::int64_t>(fragment.find("...\n}")));
}

// A minimal payload for each event name a Codex schema declares, so that the names the schemas
// fix and the names the mapping knows cannot drift apart unnoticed.
TEST(AgentHookPayloadTest, CodexSchemaEventNamesMapAsTheirExamplesDo) {
    // Also serves as the list of names a schema may declare: a schema with any other name fails
    // the contains check below.
    const std::map<std::string, std::optional<AgentSignal>> expected{
        {"PermissionRequest", AgentSignal::waitingForApproval},
        {"PostToolUse", AgentSignal::working},
        {"PreToolUse", std::nullopt},
        {"SessionStart", AgentSignal::sessionStarted},
        {"Stop", AgentSignal::finished},
        {"UserPromptSubmit", AgentSignal::working},
    };
    // Not recursive: only files lying directly in codex-schemas are checked.
    for (const auto& entry :
         fs::directory_iterator(fs::path{TARNEL_AGENT_PAYLOADS_DIR} / "codex-schemas")) {
        SCOPED_TRACE(entry.path().filename().string());
        const auto schema = OrderedJSON::parse(readFile(entry.path()));
        ASSERT_TRUE(schema.has_value());
        // Each schema declares its event name at properties.hook_event_name.const.
        const OrderedJSON* properties = schema->find("properties");
        ASSERT_NE(properties, nullptr);
        const OrderedJSON* eventName = properties->find("hook_event_name");
        ASSERT_NE(eventName, nullptr);
        // A missing "const" falls back to a default value so no empty optional is dereferenced;
        // the next assertion then requires a string name.
        const auto name = (*eventName)["const"].value_or(OrderedJSON{}).stringValue();
        ASSERT_TRUE(name.has_value());
        ASSERT_TRUE(expected.contains(*name)) << *name;

        // Only session_id and hook_event_name are set, so the signal can come from the event name
        // alone.
        const OrderedJSON payload = OrderedJSON::object({
            {"session_id", OrderedJSON::string("s")},
            {"hook_event_name", OrderedJSON::string(*name)},
        });
        const auto event = AgentEvent::fromHookInput(payload.compact(), AgentKind::codex, kStamp);
        // Compares only the signal, with nullopt standing for no event.
        EXPECT_EQ(event.has_value() ? std::optional{event->signal} : std::nullopt,
                  expected.at(*name));
    }
}

// The defaults, no cwd and session "s", fit the cases that leave them unset.
struct InlineCase {
    std::string name;
    std::string payload;
    std::optional<AgentSignal> signal;
    std::optional<std::string> cwd = std::nullopt;
    std::string sessionID = "s";
};

class AgentHookPayloadCaseTest : public testing::TestWithParam<InlineCase> {};

// Notification cases: a known notification_type string decides the signal, and an unknown one
// gives no event even when the message mentions permission. When the type is missing or not a
// string, the message is searched case-insensitively, "permission" giving waitingForApproval and
// "waiting for your input" giving finished. A non-string message gives no event.
TEST_P(AgentHookPayloadCaseTest, Maps) {
    const InlineCase& c = GetParam();
    // Every inline case runs as claudeCode.
    const auto event = AgentEvent::fromHookInput(c.payload, AgentKind::claudeCode, kStamp);
    if (!c.signal) {
        EXPECT_EQ(event, std::nullopt);
        return;
    }
    EXPECT_EQ(event, (AgentEvent{AgentKind::claudeCode, c.sessionID, c.cwd, *c.signal, kStamp}));
}

// Event names match case-sensitively, so "stop" gives none, while Interrupt counts as finished. An
// empty session is rejected but a blank one is kept as it is. A non-string cwd is dropped without
// losing the event, an empty cwd is kept, and \/ escapes are decoded. The top level must be an
// object, the whole text valid UTF-8 JSON with nothing after it, and with a repeated key the first
// one wins.
INSTANTIATE_TEST_SUITE_P(
    Payloads, AgentHookPayloadCaseTest,
    testing::Values(
        InlineCase{"StopWithoutCwd", R"({"hook_event_name":"Stop","session_id":"s"})",
                   AgentSignal::finished},
        InlineCase{"Interrupt", R"({"hook_event_name":"Interrupt","session_id":"s"})",
                   AgentSignal::finished},
        InlineCase{"StopInLowerCase", R"({"hook_event_name":"stop","session_id":"s"})",
                   std::nullopt},
        InlineCase{"UnknownEvent", R"({"hook_event_name":"PreToolUse","session_id":"s"})",
                   std::nullopt},
        InlineCase{"EmptySession", R"({"hook_event_name":"Stop","session_id":""})", std::nullopt},
        InlineCase{"SpacesSession", R"({"hook_event_name":"Stop","session_id":"  "})",
                   AgentSignal::finished, std::nullopt, "  "},
        InlineCase{"SessionNotAString", R"({"hook_event_name":"Stop","session_id":7})",
                   std::nullopt},
        InlineCase{"NoSession", R"({"hook_event_name":"Stop"})", std::nullopt},
        InlineCase{"EventNameNotAString", R"({"hook_event_name":null,"session_id":"s"})",
                   std::nullopt},
        InlineCase{"CwdNumber", R"({"hook_event_name":"Stop","session_id":"s","cwd":5})",
                   AgentSignal::finished},
        InlineCase{"CwdEmpty", R"({"hook_event_name":"Stop","session_id":"s","cwd":""})",
                   AgentSignal::finished, ""},
        InlineCase{"CwdEscaped", R"({"hook_event_name":"Stop","session_id":"s","cwd":"\/tmp\/é"})",
                   AgentSignal::finished, "/tmp/\xC3\xA9"},
        InlineCase{"Array", R"([{"hook_event_name":"Stop","session_id":"s"}])", std::nullopt},
        InlineCase{"BareString", R"("Stop")", std::nullopt},
        InlineCase{"NotJSON", "hook_event_name=Stop", std::nullopt},
        InlineCase{"TrailingGarbage", R"({"hook_event_name":"Stop","session_id":"s"} x)",
                   std::nullopt},
        InlineCase{"NotUTF8", "{\"hook_event_name\":\"Stop\",\"session_id\":\"s\xFF\"}",
                   std::nullopt},
        InlineCase{"RepeatedKeyFirstWins",
                   R"({"hook_event_name":"Stop","session_id":"s","hook_event_name":"Nope"})",
                   AgentSignal::finished},
        InlineCase{"IdlePrompt",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "notification_type":"idle_prompt"})",
                   AgentSignal::finished},
        InlineCase{"AgentCompleted",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "notification_type":"agent_completed"})",
                   AgentSignal::finished},
        InlineCase{"AgentNeedsInput",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "notification_type":"agent_needs_input"})",
                   AgentSignal::waitingForApproval},
        InlineCase{"ElicitationDialog",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "notification_type":"elicitation_dialog"})",
                   AgentSignal::waitingForApproval},
        InlineCase{"UnknownTypeIgnoresMessage",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "notification_type":"auth_success","message":"needs permission"})",
                   std::nullopt},
        InlineCase{"PermissionInCapitals",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "message":"Claude needs your PERMISSION to use Bash"})",
                   AgentSignal::waitingForApproval},
        InlineCase{"WaitingForInput",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "message":"Claude is Waiting for your input"})",
                   AgentSignal::finished},
        InlineCase{"NumberTypeNoMessage",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "notification_type":3})",
                   std::nullopt},
        InlineCase{"NumberTypeFallsBackToMessage",
                   R"({"hook_event_name":"Notification","session_id":"s",
                       "notification_type":3,"message":"permission?"})",
                   AgentSignal::waitingForApproval},
        InlineCase{
            "MessageNotAString",
            R"({"hook_event_name":"Notification","session_id":"s","message":["permission"]})",
            std::nullopt}),
    [](const testing::TestParamInfo<InlineCase>& info) { return info.param.name; });

} // namespace
} // namespace tarnel
