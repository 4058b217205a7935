// What the panel card adds under the hero while a session runs: the "+15 min" button for timer and
// until sessions, the agent content for agent sessions, and the notice that the computer runs hot.
#pragma once

#include "Panel/Views/NoticeCards.h"
#include "Session/ActiveSession.h"

#include <optional>
#include <string>

namespace tarnel {

struct ActiveContentInput {
    std::optional<ActiveSession> session;
    bool canExtend = false;
    bool isRunningHot = false;
};

struct ExtendButton {
    std::string title;
    bool isEnabled = false;
    // The tooltip; empty while enabled.
    std::string help;

    bool operator==(const ExtendButton&) const = default;
};

struct ActiveContent {
    std::optional<ExtendButton> extendButton;
    bool showsAgentContent = false;
    std::optional<NoticeCard> heatNotice;
};

ActiveContent activeContent(const ActiveContentInput& input);

} // namespace tarnel
