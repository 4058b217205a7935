// One agent session as the tracker keeps it: which agent, where it works, what it is doing and
// when it last reported.
#pragma once

#include "AgentLine/AgentKind.h"
#include "Agents/AgentActivity.h"
#include "Time/Date.h"

#include <optional>
#include <string>

namespace tarnel {

struct AgentSession {
    // The agent's raw value, a colon and its session identifier; identifies the session in lists.
    std::string id;
    AgentKind agent = AgentKind::claudeCode;
    // The latest working directory reported.
    std::optional<std::string> cwd;
    AgentActivity activity = AgentActivity::idle;
    Date lastEventAt;

    // The last component of cwd read as a path, trailing slashes ignored; absent without a cwd or
    // when that component is empty.
    std::optional<std::string> folderName() const;

    friend bool operator==(const AgentSession&, const AgentSession&) = default;
};

} // namespace tarnel
