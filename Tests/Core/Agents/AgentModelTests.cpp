/*
 * Pins the fixed tables of agent kinds and signals, and the folder name a session derives from its
 * working directory. Kinds and signals convert to and from raw text and JSON only on exact,
 * case-sensitive matches, and each kind has its hook events in a fixed order.
 */
#include "AgentLine/AgentKind.h"
#include "AgentLine/AgentSignal.h"
#include "Agents/AgentSession.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel {
namespace {

// Copies one kind's hook-event range into a vector of strings so whole lists compare with
// EXPECT_EQ.
std::vector<std::string> events(AgentKind kind) {
    return {hookEvents(kind).begin(), hookEvents(kind).end()};
}

TEST(AgentKindTest, TableOfKinds) {
    EXPECT_EQ(allAgentKinds, (std::array{AgentKind::claudeCode, AgentKind::codex}));
    EXPECT_EQ(rawValue(AgentKind::claudeCode), "claude");
    EXPECT_EQ(id(AgentKind::codex), "codex");
    EXPECT_EQ(displayName(AgentKind::claudeCode), "Claude Code");
    EXPECT_EQ(displayName(AgentKind::codex), "Codex");
    // Compared element by element, so order counts: Claude Code has Notification where Codex has
    // PermissionRequest, and only Codex has Interrupt.
    EXPECT_EQ(events(AgentKind::claudeCode),
              (std::vector<std::string>{"SessionStart", "UserPromptSubmit", "PostToolUse",
                                        "Notification", "Stop", "SessionEnd"}));
    EXPECT_EQ(events(AgentKind::codex),
              (std::vector<std::string>{"SessionStart", "UserPromptSubmit", "PostToolUse",
                                        "PermissionRequest", "Stop", "Interrupt", "SessionEnd"}));
}

TEST(AgentKindTest, OnlyExactRawValuesNameAKind) {
    EXPECT_EQ(agentKindFromRawValue("claude"), AgentKind::claudeCode);
    EXPECT_EQ(agentKindFromRawValue("codex"), AgentKind::codex);
    // Wrong case, another spelling, a trailing space and empty text each name no kind.
    for (const std::string text : {"Claude", "claudeCode", "claude ", "", "CODEX"}) {
        EXPECT_EQ(agentKindFromRawValue(text), std::nullopt) << text;
    }
    EXPECT_EQ(toJSON(AgentKind::codex), OrderedJSON::string("codex"));
    EXPECT_EQ(agentKindFromJSON(OrderedJSON::string("claude")), AgentKind::claudeCode);
}

TEST(AgentSignalTest, RawValuesAreTheCaseNames) {
    const std::vector<std::string> names{"sessionStarted", "working", "waitingForApproval",
                                         "finished", "sessionEnded"};
    // The loop pairs names with allAgentSignals by position, so the counts must match first.
    ASSERT_EQ(names.size(), allAgentSignals.size());
    for (std::size_t index = 0; index < names.size(); ++index) {
        EXPECT_EQ(rawValue(allAgentSignals[index]), names[index]);
        EXPECT_EQ(agentSignalFromRawValue(names[index]), allAgentSignals[index]);
    }
    EXPECT_EQ(agentSignalFromRawValue("Finished"), std::nullopt);
    EXPECT_EQ(agentSignalFromJSON(OrderedJSON::null()), std::nullopt);
}

TEST(AgentSessionTest, FolderName) {
    struct Case {
        std::optional<std::string> cwd;
        std::optional<std::string> folder;
    };
    // The folder is the last path component, ignoring one trailing slash; no directory, the root
    // alone and empty text give none.
    for (const Case& c : std::vector<Case>{{std::nullopt, std::nullopt},
                                           {"/Users/me/project", "project"},
                                           {"/Users/me/project/", "project"},
                                           {"project", "project"},
                                           {"/", std::nullopt},
                                           {"", std::nullopt}}) {
        // Only the working directory varies between cases.
        const AgentSession session{"claude:s", AgentKind::claudeCode, c.cwd, AgentActivity::idle,
                                   Date{}};
        EXPECT_EQ(session.folderName(), c.folder) << c.cwd.value_or("(none)");
    }
}

} // namespace
} // namespace tarnel
