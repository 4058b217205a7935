// Drives the built relay tool the way the agents' hooks do and checks what reaches a listening
// socket in a scratch home: exactly one correct line, or nothing, and always a silent status 0.

#include "AgentLine/AgentEvent.h"
#include "EventListener.h"
#include "RelayProcess.h"
#include "ScratchHome.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <poll.h>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both paths come from the build: the tool under test and the folder of recorded payloads.
const fs::path kTool = TARNEL_AGENT_TOOL;
const fs::path kPayloads = TARNEL_AGENT_PAYLOADS_DIR;

constexpr double kReferenceDateOffset = 978'307'200.0; // 1970 to 2001, in seconds
// The cap cannot fire early; a little slack covers clock granularity only.
constexpr auto kTimeCapLowerBound = 850ms;
// More than twice what a socket buffer holds, so that one write of a line this long cannot complete
// unread.
constexpr std::size_t kBeyondSocketBuffer = 512 << 10;
// These are the session IDs carried by every payload file of each agent; the payload test expects
// one or the other, chosen by the file's prefix.
constexpr char kClaudeSession[] = "abc123";
constexpr char kCodexSession[] = "019e5a3c-7f2b-7d41-9c3e-2a6f1b8d4e50";
// A minimal stop payload. Where it is delivered, the expected line has the signal "finished" and
// the cwd "/w".
const std::string kStopPayload = R"({"hook_event_name":"Stop","session_id":"s1","cwd":"/w"})";

// Wall-clock seconds since 2001: a Unix time of 978 307 260 s gives 60.
double referenceNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count() - kReferenceDateOffset;
}

std::string readFile(const fs::path& path) {
    // Binary mode keeps the payload's bytes exactly as stored.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The wire's string form for the plain texts used here: quotes, backslashes and every slash
// escaped.
std::string jsonText(std::string_view text) {
    // For example, /w becomes "\/w", quotes included.
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\' || c == '/') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

struct ExpectedEvent {
    std::string agent;
    std::string sessionID;
    std::optional<std::string> cwd;
    std::string signal;
};

// The exact bytes of the line up to the date, members in the order they are written.
std::string linePrefix(const ExpectedEvent& event) {
    std::string prefix =
        "{\"agent\":" + jsonText(event.agent) + ",\"sessionID\":" + jsonText(event.sessionID);
    // With no cwd, the member is left out entirely, so the signal follows the session ID directly.
    if (event.cwd) {
        prefix += ",\"cwd\":" + jsonText(*event.cwd);
    }
    return prefix + ",\"signal\":" + jsonText(event.signal) + ",\"date\":";
}

void expectEventLine(const std::string& line, const ExpectedEvent& event, double before,
                     double after) {
    const std::string prefix = linePrefix(event);
    // These are asserts, not expectations: the date is cut out by the prefix's length, which only
    // works when the prefix matched.
    ASSERT_TRUE(line.starts_with(prefix)) << line;
    ASSERT_TRUE(line.ends_with("}\n")) << line;
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    // The date is whatever lies between the prefix and the closing "}\n". A line ending in
    // "date":12.5}\n gives "12.5".
    const std::string number = line.substr(prefix.size(), line.size() - prefix.size() - 2);
    // This is the JSON number grammar, so forms that stod would still accept, such as "+1", ".5"
    // or "1.", fail here.
    static const std::regex jsonNumber(R"(-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?)");
    ASSERT_TRUE(std::regex_match(number, jsonNumber)) << number;
    const double date = std::stod(number);
    // Seconds since 2001, stamped between the start of the run and its end.
    EXPECT_GE(date, before - 0.001);
    EXPECT_LE(date, after + 0.001);
}

// Each test gets a fresh scratch home. runWith records the reference time just before and just
// after every run, and expectDelivered checks the line's date against those two values.
class RelayToolTest : public ::testing::Test {
protected:
    // Runs the tool with the scratch home's environment; the input defaults to a payload pipe.
    RelayRun run(std::vector<std::string> arguments, std::string payload,
                 InputMode input = InputMode::payload) {
        return runWith({std::move(arguments), input, std::move(payload), environment()});
    }

    // `tool` can be replaced by a copy installed elsewhere.
    RelayRun runWith(const RelayInvocation& invocation, const fs::path& tool = kTool) {
        before_ = referenceNow();
        RelayRun result = runRelay(tool, invocation);
        after_ = referenceNow();
        return result;
    }

    // Claude's stop payload, with the socket looked for under `dataHome`.
    RelayRun runStopWithDataHome(const fs::path& dataHome) {
        // Only HOME and XDG_DATA_HOME are overridden; the rest of this process's environment is
        // inherited.
        return runWith({{"claude"},
                        InputMode::payload,
                        kStopPayload,
                        {{"HOME", home_.home().string()}, {"XDG_DATA_HOME", dataHome.string()}}});
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> environment() const {
        // Both variables point into the scratch home and override this process's own values.
        return {{"HOME", home_.home().string()}, {"XDG_DATA_HOME", home_.dataHome().string()}};
    }

    static void expectSilentSuccess(const RelayRun& result) {
        EXPECT_FALSE(result.killedByWatchdog);
        // The message is built only when the expectation fails, that is, when a signal is present.
        EXPECT_FALSE(result.terminatingSignal.has_value())
            << "signal " << *result.terminatingSignal;
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.standardOutput, "");
        EXPECT_EQ(result.standardError, "");
    }

    void expectDelivered(EventListener& listener, const ExpectedEvent& event) {
        const auto connections = listener.takeConnections();
        // There must be exactly one connection, and its whole content must be the event line.
        ASSERT_EQ(connections.size(), 1u);
        expectEventLine(connections.front(), event, before_, after_);
    }

    static void expectNothingSent(EventListener& listener) {
        // An empty list means no connection at all, not even one that sent nothing.
        EXPECT_EQ(listener.takeConnections(), std::vector<std::string>{});
    }

    ScratchHome home_;
    double before_ = 0;
    double after_ = 0;
};

// --- Every payload the agents really send ------------------------------------------------------

struct PayloadCase {
    const char* file;
    const char* signal; // nullptr: the payload maps to no event
    const char* cwd;    // nullptr: no "cwd" member in the line
};

constexpr char kUsersCwd[] = "/Users/...";
constexpr char kCodexCwd[] = "/Users/me/project";

// coversEveryPayloadFile compares these names, as a set, against the .json files in the payload
// folder.
const PayloadCase kPayloadCases[] = {
    {"claude-Notification-idle_prompt.constructed.json", "finished", kUsersCwd},
    {"claude-Notification-legacy-2025-07.json", nullptr, nullptr},
    {"claude-Notification-legacy-2025-11.json", nullptr, nullptr},
    {"claude-Notification-permission_prompt-2026-01.json", "waitingForApproval", kUsersCwd},
    {"claude-Notification-permission_prompt.json", "waitingForApproval", kUsersCwd},
    {"claude-PermissionRequest-legacy-2026-03.json", "waitingForApproval", kUsersCwd},
    {"claude-PermissionRequest.json", "waitingForApproval", kUsersCwd},
    {"claude-PostToolUse.json", "working", kUsersCwd},
    {"claude-PostToolUseFailure.json", nullptr, nullptr},
    {"claude-PreCompact.json", nullptr, nullptr},
    {"claude-PreToolUse-legacy-2025-07.json", nullptr, nullptr},
    {"claude-PreToolUse-windows-write-fragment.invalid.json", nullptr, nullptr},
    {"claude-PreToolUse.json", nullptr, nullptr},
    {"claude-SessionEnd-legacy-2026-01.json", "sessionEnded", kUsersCwd},
    {"claude-SessionEnd.json", "sessionEnded", kUsersCwd},
    {"claude-SessionStart-legacy-2025-10.json", "sessionStarted", nullptr},
    {"claude-SessionStart.json", "sessionStarted", kUsersCwd},
    {"claude-Stop-legacy-2025-10.json", "finished", nullptr},
    {"claude-Stop.json", "finished", kUsersCwd},
    {"claude-StopFailure.json", nullptr, nullptr},
    {"claude-SubagentStart.json", nullptr, nullptr},
    {"claude-SubagentStop-legacy-2026-01.json", nullptr, nullptr},
    {"claude-SubagentStop.json", nullptr, nullptr},
    {"claude-UserPromptSubmit.json", "working", kUsersCwd},
    {"codex-PermissionRequest.constructed.json", "waitingForApproval", kCodexCwd},
    {"codex-PostToolUse.constructed.json", "working", kCodexCwd},
    {"codex-PreToolUse.constructed.json", nullptr, nullptr},
    {"codex-SessionStart.constructed.json", "sessionStarted", kCodexCwd},
    {"codex-Stop-nulls.constructed.json", "finished", kCodexCwd},
    {"codex-Stop.constructed.json", "finished", kCodexCwd},
    {"codex-UserPromptSubmit.constructed.json", "working", kCodexCwd},
};

// Test names may contain only letters, digits and underscores, so "x-Stop.json" becomes
// "x_Stop_json".
std::string testName(std::string_view text) {
    std::string name;
    for (const char c : text) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// googletest finds this overload by argument-dependent lookup and prints the file name instead of
// the struct's raw bytes.
void PrintTo(const PayloadCase& testCase, std::ostream* out) {
    *out << testCase.file;
}

class AgentPayloadTest : public RelayToolTest, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(AgentPayloadTest, deliversExactlyTheMappedEventOrNothing) {
    const PayloadCase& testCase = GetParam();
    // The agent argument comes from the file name's prefix; any file without "codex-" runs as the
    // other agent.
    const bool isCodex = std::string_view(testCase.file).starts_with("codex-");
    const std::string agent = isCodex ? "codex" : "claude";
    EventListener listener(home_.socketPath());

    const RelayRun result = run({agent}, readFile(kPayloads / testCase.file));

    expectSilentSuccess(result);
    // Even payloads that map to no event must be read to their end.
    EXPECT_EQ(result.unreadInput, "");
    if (testCase.signal == nullptr) {
        expectNothingSent(listener);
        return;
    }
    std::optional<std::string> cwd;
    if (testCase.cwd != nullptr) {
        cwd = testCase.cwd;
    }
    expectDelivered(listener,
                    {agent, isCodex ? kCodexSession : kClaudeSession, cwd, testCase.signal});
}

INSTANTIATE_TEST_SUITE_P(RealPayloads, AgentPayloadTest, ::testing::ValuesIn(kPayloadCases),
                         [](const auto& info) { return testName(info.param.file); });

TEST(AgentPayloadTable, coversEveryPayloadFile) {
    std::set<std::string> listed;
    for (const PayloadCase& testCase : kPayloadCases) {
        listed.insert(testCase.file);
    }
    std::set<std::string> present;
    // Only .json files count, so other files in the folder are not compared.
    for (const auto& entry : fs::directory_iterator(kPayloads)) {
        if (entry.path().extension() == ".json") {
            present.insert(entry.path().filename().string());
        }
    }
    // This fails both for a listed file that is missing and for a present file that is not listed.
    EXPECT_EQ(listed, present);
}

// --- Payloads and command lines that deliver -----------------------------------------------------

struct DeliveryCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string payload;
    ExpectedEvent event;
};

// Edge cases that still deliver: only the first argument names the agent, a cwd that is not text
// is left out, an empty cwd is kept, and escaped characters in the payload come out decoded and
// then written again under jsonText's rules.
const DeliveryCase kDeliveryCases[] = {
    {"codexWithFurtherArguments",
     {"codex", "claude", "--verbose"},
     R"({"hook_event_name":"Stop","session_id":"s1"})",
     {"codex", "s1", std::nullopt, "finished"}},
    {"cwdNumberLeftOut",
     {"claude"},
     R"({"hook_event_name":"Stop","session_id":"s1","cwd":42})",
     {"claude", "s1", std::nullopt, "finished"}},
    {"cwdNullLeftOut",
     {"codex"},
     R"({"hook_event_name":"Stop","session_id":"s1","cwd":null})",
     {"codex", "s1", std::nullopt, "finished"}},
    {"cwdEmptyKept",
     {"claude"},
     R"({"hook_event_name":"SessionStart","session_id":"s1","cwd":""})",
     {"claude", "s1", "", "sessionStarted"}},
    {"cwdQuotesAndBackslashesEscaped",
     {"claude"},
     R"({"hook_event_name":"UserPromptSubmit","session_id":"s1","cwd":"\/tmp\/a \"b\"\\c"})",
     {"claude", "s1", R"(/tmp/a "b"\c)", "working"}},
    {"cwdNonAsciiKept",
     {"codex"},
     R"({"hook_event_name":"PostToolUse","session_id":"s1","cwd":"/home/zo\u00eb/проект"})",
     {"codex", "s1", "/home/zoë/проект", "working"}},
    {"sessionOfSpacesKept",
     {"claude"},
     R"({"hook_event_name":"Stop","session_id":"   "})",
     {"claude", "   ", std::nullopt, "finished"}},
    {"interruptFinishes",
     {"codex"},
     R"({"hook_event_name":"Interrupt","session_id":"s1"})",
     {"codex", "s1", std::nullopt, "finished"}},
    {"whitespaceAroundPayload",
     {"claude"},
     " \n\t{\"hook_event_name\":\"SessionEnd\",\"session_id\":\"s1\"}\n\n",
     {"claude", "s1", std::nullopt, "sessionEnded"}},
    {"notificationAgentNeedsInput",
     {"claude"},
     R"({"hook_event_name":"Notification","session_id":"s1","notification_type":"agent_needs_input"})",
     {"claude", "s1", std::nullopt, "waitingForApproval"}},
    {"notificationElicitationDialog",
     {"claude"},
     R"({"hook_event_name":"Notification","session_id":"s1","notification_type":"elicitation_dialog"})",
     {"claude", "s1", std::nullopt, "waitingForApproval"}},
    {"notificationAgentCompleted",
     {"claude"},
     R"({"hook_event_name":"Notification","session_id":"s1","notification_type":"agent_completed"})",
     {"claude", "s1", std::nullopt, "finished"}},
    {"notificationMessagePermissionInCapitals",
     {"claude"},
     R"({"hook_event_name":"Notification","session_id":"s1","message":"Claude needs your PERMISSION to use Bash"})",
     {"claude", "s1", std::nullopt, "waitingForApproval"}},
    {"notificationMessageWaitingForInput",
     {"claude"},
     R"({"hook_event_name":"Notification","session_id":"s1","message":"Claude is waiting for your input"})",
     {"claude", "s1", std::nullopt, "finished"}},
};

void PrintTo(const DeliveryCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class DeliveryTest : public RelayToolTest, public ::testing::WithParamInterface<DeliveryCase> {};

TEST_P(DeliveryTest, deliversOneLine) {
    // The listener is bound before the run, so the tool finds it when it connects.
    EventListener listener(home_.socketPath());
    const RelayRun result = run(GetParam().arguments, GetParam().payload);
    expectSilentSuccess(result);
    expectDelivered(listener, GetParam().event);
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, DeliveryTest, ::testing::ValuesIn(kDeliveryCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RelayToolTest, keepsControlCharactersInsideTheLineEscaped) {
    EventListener listener(home_.socketPath());
    // Newlines, carriage returns and other control characters inside values must stay escaped, so
    // that the line keeps its single trailing newline.
    const RelayRun result =
        run({"claude"},
            R"({"hook_event_name":"Stop","session_id":"a\nb","cwd":"/w\r\n\t\u0001\u2028"})");
    expectSilentSuccess(result);
    const auto connections = listener.takeConnections();
    ASSERT_EQ(connections.size(), 1u);
    const std::string& line = connections.front();
    ASSERT_TRUE(line.ends_with('\n'));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    // No raw carriage return may appear anywhere in the bytes.
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    // What the application's reader makes of it.
    const auto event = AgentEvent::fromWireLine(std::string_view(line).substr(0, line.size() - 1));
    ASSERT_TRUE(event.has_value()) << line;
    EXPECT_EQ(event->sessionID, "a\nb");
    EXPECT_EQ(event->cwd, "/w\r\n\t\x01\u2028");
}

TEST_F(RelayToolTest, concurrentHookCallsEachDeliverTheirOwnLine) {
    constexpr int kCalls = 8;
    // The default backlog of 16 holds all eight connections until they are taken after the threads
    // are joined.
    EventListener listener(home_.socketPath());
    std::vector<RelayRun> results(kCalls);
    std::vector<std::thread> calls;
    for (int index = 0; index < kCalls; ++index) {
        // Each thread writes only its own slot of `results`, so the threads need no lock.
        calls.emplace_back([this, index, &results] {
            const std::string payload = R"({"hook_event_name":"PostToolUse","session_id":"s)" +
                                        std::to_string(index) + R"("})";
            results[static_cast<std::size_t>(index)] =
                runRelay(kTool, {{"codex"}, InputMode::payload, payload, environment()});
        });
    }
    for (auto& call : calls) {
        call.join();
    }
    std::set<std::string> sessions;
    for (const RelayRun& result : results) {
        expectSilentSuccess(result);
    }
    // The lines are read only after every tool has exited, and each one must parse.
    for (const std::string& line : listener.takeConnections()) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
        const auto event =
            AgentEvent::fromWireLine(std::string_view(line).substr(0, line.size() - 1));
        ASSERT_TRUE(event.has_value()) << line;
        sessions.insert(event->sessionID);
    }
    EXPECT_EQ(sessions, (std::set<std::string>{"s0", "s1", "s2", "s3", "s4", "s5", "s6", "s7"}));
}

// --- Every way to end without sending ------------------------------------------------------------

struct SilentCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string payload;
    InputMode input;
    bool leavesInputUnread; // the command line is refused before standard input is read
};

// The first six are refused on the command line: the first argument must match an agent name
// exactly, whatever follows it.
const SilentCase kSilentCases[] = {
    {"noArgument", {}, kStopPayload, InputMode::payload, true},
    {"capitalisedAgent", {"Claude"}, kStopPayload, InputMode::payload, true},
    {"leadingBlank", {" claude"}, kStopPayload, InputMode::payload, true},
    {"trailingBlank", {"codex "}, kStopPayload, InputMode::payload, true},
    {"emptyAgent", {""}, kStopPayload, InputMode::payload, true},
    {"unknownAgent", {"gemini", "claude"}, kStopPayload, InputMode::payload, true},
    {"emptyInput", {"claude"}, "", InputMode::payload, false},
    {"notJSON", {"claude"}, "Stop s1", InputMode::payload, false},
    {"truncatedJSON",
     {"claude"},
     R"({"hook_event_name":"Stop","session_id":"s1")",
     InputMode::payload,
     false},
    {"jsonArray", {"claude"}, "[" + kStopPayload + "]", InputMode::payload, false},
    {"bareString", {"claude"}, R"("Stop")", InputMode::payload, false},
    {"eventNameMissing", {"codex"}, R"({"session_id":"s1"})", InputMode::payload, false},
    {"eventNameNotText",
     {"codex"},
     R"({"hook_event_name":7,"session_id":"s1"})",
     InputMode::payload,
     false},
    {"sessionMissing", {"codex"}, R"({"hook_event_name":"Stop"})", InputMode::payload, false},
    {"sessionNotText",
     {"codex"},
     R"({"hook_event_name":"Stop","session_id":12})",
     InputMode::payload,
     false},
    {"sessionEmpty",
     {"codex"},
     R"({"hook_event_name":"Stop","session_id":""})",
     InputMode::payload,
     false},
    {"eventNameLowerCase",
     {"claude"},
     R"({"hook_event_name":"stop","session_id":"s1"})",
     InputMode::payload,
     false},
    {"eventNameUnmapped",
     {"claude"},
     R"({"hook_event_name":"PreToolUse","session_id":"s1"})",
     InputMode::payload,
     false},
    {"notificationTypeUnknownIgnoresMessage",
     {"claude"},
     R"({"hook_event_name":"Notification","session_id":"s1","notification_type":"auth_success","message":"permission"})",
     InputMode::payload,
     false},
    {"notificationTypeNumberWithoutMessage",
     {"claude"},
     R"({"hook_event_name":"Notification","session_id":"s1","notification_type":3})",
     InputMode::payload,
     false},
    {"inputClosed", {"claude"}, "", InputMode::closed, false},
    {"inputUnreadable", {"codex"}, "", InputMode::directory, false},
};

void PrintTo(const SilentCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

class SilentEndTest : public RelayToolTest, public ::testing::WithParamInterface<SilentCase> {};

TEST_P(SilentEndTest, endsWithStatusZeroAndSendsNothing) {
    const SilentCase& testCase = GetParam();
    EventListener listener(home_.socketPath());
    const RelayRun result = run(testCase.arguments, testCase.payload, testCase.input);
    expectSilentSuccess(result);
    expectNothingSent(listener);
    // A refused command line leaves the whole payload in the pipe; every other case must read all
    // of it.
    EXPECT_EQ(result.unreadInput, testCase.leavesInputUnread ? testCase.payload : "");
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, SilentEndTest, ::testing::ValuesIn(kSilentCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Where the socket is, and when nobody is there -----------------------------------------------

// A data home that puts the socket path at exactly `length` bytes.
fs::path dataHomeForSocketPathOf(const ScratchHome& home, std::size_t length) {
    // The socket path of a data home named by one more byte than the scratch root's path.
    const std::size_t fixed = ScratchHome::socketPath(home.root() / "p").string().size() - 1;
    // Suppose the socket path under root/p is 60 bytes: fixed is then 59, and a 103-byte path
    // needs 44 'p's.
    const std::size_t padding = length - fixed;
    fs::path dataHome = home.root() / std::string(padding, 'p');
    // This check guards the arithmetic above, since the socket path grows by one byte per added
    // 'p'.
    EXPECT_EQ(ScratchHome::socketPath(dataHome).string().size(), length);
    return dataHome;
}

TEST_F(RelayToolTest, usesASocketPathOfExactly103Bytes) {
    // The listener binds at this length as well, so the delivery shows the tool accepts it.
    const fs::path dataHome = dataHomeForSocketPathOf(home_, 103);
    EventListener listener(ScratchHome::socketPath(dataHome));
    const RelayRun result = runStopWithDataHome(dataHome);
    expectSilentSuccess(result);
    expectDelivered(listener, {"claude", "s1", "/w", "finished"});
}

TEST_F(RelayToolTest, refusesASocketPathOf104Bytes) {
    const fs::path dataHome = dataHomeForSocketPathOf(home_, 104);
    // The listener binds this path too, so the silence comes from the tool refusing it.
    EventListener listener(ScratchHome::socketPath(dataHome));
    const RelayRun result = runStopWithDataHome(dataHome);
    expectSilentSuccess(result);
    expectNothingSent(listener);
}

TEST_F(RelayToolTest, findsTheSocketUnderTheDefaultDataHome) {
    EventListener listener(ScratchHome::socketPath(home_.home() / ".local" / "share"));
    // {} removes XDG_DATA_HOME, so the tool must fall back to .local/share under HOME.
    const RelayRun result = runWith({{"codex"},
                                     InputMode::payload,
                                     kStopPayload,
                                     {{"HOME", home_.home().string()}, {"XDG_DATA_HOME", {}}}});
    expectSilentSuccess(result);
    expectDelivered(listener, {"codex", "s1", "/w", "finished"});
}

// An agent started with another HOME or XDG_DATA_HOME gives the tool a path where nothing
// listens; the installed copy of the tool stands in the support folder beside the socket.
TEST_F(RelayToolTest, triesTheSocketBesideItsInstalledCopy) {
    const fs::path support = home_.root() / "support";
    fs::create_directories(support);
    const fs::path installed = support / kTool.filename();
    fs::copy_file(kTool, installed);
    // The environment still names the scratch home, where nothing listens; only the socket beside
    // the copy is listening.
    EventListener listener(support / "agent.sock");
    const RelayRun result =
        runWith({{"codex"}, InputMode::payload, kStopPayload, environment()}, installed);
    expectSilentSuccess(result);
    expectDelivered(listener, {"codex", "s1", "/w", "finished"});
}

TEST_F(RelayToolTest, endsSilentlyWhenTheApplicationIsNotRunning) {
    // Nothing listens at the socket path, so the tool's connect fails.
    expectSilentSuccess(run({"claude"}, kStopPayload));
}

// A hook can run under an account with no home folder at all (no HOME, no password entry): there is
// then no application to reach, and the tool must still end quietly with status 0.
TEST_F(RelayToolTest, endsSilentlyForAnAccountWithoutAHomeFolder) {
    if (geteuid() != 0) {
        // Only root can switch to an arbitrary account id with setpriv.
        GTEST_SKIP() << "needs root to run the tool as an account without a password entry";
    }
    // Every folder above the tool must let other accounts pass through. Otherwise the switched
    // account could not start the tool, and the test would measure setpriv's failure rather than
    // the tool's.
    for (fs::path folder = kTool.parent_path(); folder != folder.root_path();
         folder = folder.parent_path()) {
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none) {
            GTEST_SKIP() << folder << " is closed to other accounts";
        }
    }
    constexpr const char* kAccountWithoutEntry = "54321";
    // setpriv changes the user and group ids, clears the supplementary groups, and then runs the
    // tool with its agent argument.
    RelayInvocation invocation{{std::string("--reuid=") + kAccountWithoutEntry,
                                std::string("--regid=") + kAccountWithoutEntry, "--clear-groups",
                                kTool.string(), "claude"},
                               InputMode::payload,
                               kStopPayload,
                               {{"HOME", std::nullopt}, {"XDG_DATA_HOME", std::nullopt}}};
    // setpriv is the process that gets spawned, so its status is the tool's, which setpriv
    // executes in its place.
    expectSilentSuccess(runRelay("/usr/bin/setpriv", invocation));
}

TEST_F(RelayToolTest, endsSilentlyOnAStaleSocketFile) {
    EventListener listener(home_.socketPath());
    // The socket file stays, but nobody listens on it, so the tool's connect is refused.
    listener.closeLeavingFile();
    ASSERT_TRUE(fs::exists(home_.socketPath()));
    expectSilentSuccess(run({"claude"}, kStopPayload));
}

TEST_F(RelayToolTest, readsANonBlockingInputToItsEnd) {
    EventListener listener(home_.socketPath());
    // Several pipe buffers, so that the tool finds the pipe empty before the payload is complete,
    // yet quick to parse under the sanitizers, well within the time cap.
    const std::string padding(256 << 10, 'x');
    const RelayRun result = run({"claude"},
                                R"({"hook_event_name":"Stop","last_assistant_message":")" +
                                    padding + R"(","session_id":"s1"})",
                                InputMode::nonBlockingPayload);
    expectSilentSuccess(result);
    // The whole padded payload must be consumed, even though reads hit an empty pipe midway.
    EXPECT_EQ(result.unreadInput, "");
    expectDelivered(listener, {"claude", "s1", std::nullopt, "finished"});
}

// The write is under way when the peer goes, or has not begun: either way no broken-pipe signal.
TEST_F(RelayToolTest, survivesAPeerThatClosesWithoutReading) {
    EventListener listener(home_.socketPath());
    constexpr int kPeerPatience = 5'000; // milliseconds; the tool connects well before
    const std::string cwd(kBeyondSocketBuffer, 'x');
    // The peer accepts one connection and closes it at once, so the tool's long write meets a peer
    // that has gone.
    std::thread peer([&listener] {
        pollfd watched{listener.descriptor(), POLLIN, 0};
        if (poll(&watched, 1, kPeerPatience) == 1) {
            close(accept(listener.descriptor(), nullptr, nullptr));
        }
    });
    const RelayRun result =
        run({"codex"}, R"({"hook_event_name":"Stop","session_id":"s1","cwd":")" + cwd + "\"}");
    // Joined before checking, so the peer's accept has either finished or given up.
    peer.join();
    // Among other things, this shows that no signal, SIGPIPE included, ended the tool.
    expectSilentSuccess(result);
}

// --- The time cap --------------------------------------------------------------------------------

TEST_F(RelayToolTest, inputNeverClosedEndsAtTheTimeCap) {
    EventListener listener(home_.socketPath());
    // The tool never sees end of input, so only its time cap can end it.
    const RelayRun result = run({"claude"}, "", InputMode::leftOpen);
    expectSilentSuccess(result);
    // elapsed is measured by the runner, from just before the spawn until the exit is seen.
    EXPECT_GE(result.elapsed, kTimeCapLowerBound);
    expectNothingSent(listener);
}

// An agent may start its hooks with SIGALRM blocked; the mask is inherited across exec.
TEST_F(RelayToolTest, inputNeverClosedEndsAtTheTimeCapEvenWithTheAlarmBlocked) {
    EventListener listener(home_.socketPath());
    RelayInvocation invocation{{"claude"}, InputMode::leftOpen, "", environment()};
    // The spawned tool starts with SIGALRM in its signal mask.
    invocation.alarmBlocked = true;
    const RelayRun result = runWith(invocation);
    expectSilentSuccess(result);
    EXPECT_GE(result.elapsed, kTimeCapLowerBound);
    expectNothingSent(listener);
}

TEST_F(RelayToolTest, listenerThatNeverAcceptsEndsAtTheTimeCap) {
    // A backlog of 0, then filled with the listener's own connections, so the tool's connect
    // cannot complete.
    EventListener listener(home_.socketPath(), 0);
    listener.fillBacklog();
    const RelayRun result = run({"claude"}, kStopPayload);
    expectSilentSuccess(result);
    EXPECT_GE(result.elapsed, kTimeCapLowerBound);
}

TEST_F(RelayToolTest, listenerThatNeverReadsEndsAtTheTimeCap) {
    EventListener listener(home_.socketPath());
    // The line is longer than the socket can buffer and nothing ever reads it, so the tool's write
    // cannot finish before the cap.
    const std::string cwd(kBeyondSocketBuffer, 'x');
    const RelayRun result =
        run({"codex"}, R"({"hook_event_name":"Stop","session_id":"s1","cwd":")" + cwd + "\"}");
    expectSilentSuccess(result);
    EXPECT_GE(result.elapsed, kTimeCapLowerBound);
}

} // namespace
} // namespace tarnel::test
