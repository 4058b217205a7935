// The supported coding agents, named by their raw values "claude" and "codex" on every boundary
// (the relay tool's argument, the wire record, the hook command, record and backup names).
#pragma once

#include "JSON/OrderedJSON.h"
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tarnel {

enum class AgentKind { claudeCode, codex };

// Every per-agent list follows this order.
inline constexpr std::array<AgentKind, 2> allAgentKinds{AgentKind::claudeCode, AgentKind::codex};

std::string_view rawValue(AgentKind kind);
// The identity of a kind in lists: its raw value.
inline std::string_view id(AgentKind kind) {
    return rawValue(kind);
}
std::string_view displayName(AgentKind kind);
// The hook events installed for the agent, in the order the installer adds them.
std::span<const std::string_view> hookEvents(AgentKind kind);

// An event whose hooks the agent lets run for less time than others: it clamps a longer timeout
// and warns the user about it on every run.
struct HookTimeoutLimit {
    std::string_view event;
    std::int64_t seconds;
};
std::span<const HookTimeoutLimit> hookTimeoutLimits(AgentKind kind);

// Only an exact, case-sensitive raw value names a kind.
std::optional<AgentKind> agentKindFromRawValue(std::string_view text);

OrderedJSON toJSON(AgentKind kind);
std::optional<AgentKind> agentKindFromJSON(const OrderedJSON& json);

} // namespace tarnel
