/*
 * Gives each agent kind its raw value, display name, installed hook events and hook timeout
 * limits, and maps raw values and JSON strings back to kinds. Each lookup switches over the two
 * kinds. For a value outside the enumeration, the code after the switch returns the Claude Code
 * answer. Parsing scans allAgentKinds and compares each kind's rawValue, so only the spellings
 * that rawValue returns are accepted.
 */
#include "AgentLine/AgentKind.h"

#include <string>

namespace tarnel {
namespace {

// The two lists differ: only Claude Code installs Notification, and only Codex installs
// PermissionRequest and Interrupt.
constexpr std::array<std::string_view, 6> kClaudeCodeHookEvents{
    "SessionStart", "UserPromptSubmit", "PostToolUse", "Notification", "Stop", "SessionEnd"};
constexpr std::array<std::string_view, 7> kCodexHookEvents{
    "SessionStart", "UserPromptSubmit", "PostToolUse", "PermissionRequest",
    "Stop",         "Interrupt",        "SessionEnd"};

// Codex stops its session-closing hooks after three seconds at most.
constexpr std::int64_t kCodexClosingHookSeconds = 3;
// Only the two closing events are listed, so no other Codex event has a limit.
constexpr std::array<HookTimeoutLimit, 2> kCodexHookTimeoutLimits{{
    {"SessionEnd", kCodexClosingHookSeconds},
    {"Interrupt", kCodexClosingHookSeconds},
}};

} // namespace

std::string_view rawValue(AgentKind kind) {
    switch (kind) {
    case AgentKind::claudeCode:
        return "claude";
    case AgentKind::codex:
        return "codex";
    }
    // Reached only for a value outside the enumeration.
    return "claude";
}

std::string_view displayName(AgentKind kind) {
    switch (kind) {
    case AgentKind::claudeCode:
        return "Claude Code";
    case AgentKind::codex:
        return "Codex";
    }
    return "Claude Code";
}

std::span<const std::string_view> hookEvents(AgentKind kind) {
    switch (kind) {
    case AgentKind::claudeCode:
        return kClaudeCodeHookEvents;
    case AgentKind::codex:
        return kCodexHookEvents;
    }
    return kClaudeCodeHookEvents;
}

std::span<const HookTimeoutLimit> hookTimeoutLimits(AgentKind kind) {
    switch (kind) {
    case AgentKind::claudeCode:
        // Claude Code has no limited events, so its span is empty.
        return {};
    case AgentKind::codex:
        return kCodexHookTimeoutLimits;
    }
    return {};
}

std::optional<AgentKind> agentKindFromRawValue(std::string_view text) {
    // Because the comparison goes through rawValue, a kind added to both allAgentKinds and
    // rawValue parses with no change here.
    for (const AgentKind kind : allAgentKinds) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

OrderedJSON toJSON(AgentKind kind) {
    return OrderedJSON::string(std::string{rawValue(kind)});
}

std::optional<AgentKind> agentKindFromJSON(const OrderedJSON& json) {
    const auto text = json.stringValue();
    // A JSON value that is not a string and a string that is not a raw value both give nullopt.
    return text ? agentKindFromRawValue(*text) : std::nullopt;
}

} // namespace tarnel
