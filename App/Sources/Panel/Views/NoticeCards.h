// The panel's short notices: a symbol in a status colour, a title and a wrapping detail, on their
// own or on a card with a dismiss button; and the fixed notice of agent mode without an agent.
#pragma once

#include <string>

namespace tarnel {

// The named colours the panel's view models pick; the drawing maps them to the design tokens.
enum class Tint { none, statusWarning, statusActive, textSecondary };

struct NoticeCardContent {
    std::string systemImage;
    std::string title;
    std::string detail;
    Tint tint = Tint::statusWarning;

    bool operator==(const NoticeCardContent&) const = default;
};

// A one-line hint with a symbol, as the info line control draws it; no tint draws the symbol in
// the foreground colour.
struct InfoLineContent {
    std::string systemImage;
    std::string text;
    Tint tint = Tint::none;

    bool operator==(const InfoLineContent&) const = default;
};

struct NoticeCard {
    NoticeCardContent content;
    // Shows the dismiss button, labelled `dismissLabel`.
    bool isDismissible = false;
    std::string dismissLabel;

    bool operator==(const NoticeCard&) const = default;
};

// A notice card on the card surface; the dismiss button only when it can be dismissed.
NoticeCard noticeCard(std::string systemImage, std::string title, std::string detail,
                      bool isDismissible);

// The notice of agent mode while no agent is connected.
struct AgentEmptyState {
    std::string systemImage;
    std::string title;
    std::string detail;

    bool operator==(const AgentEmptyState&) const = default;
};

AgentEmptyState agentEmptyState();

} // namespace tarnel
