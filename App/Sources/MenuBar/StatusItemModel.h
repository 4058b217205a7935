// What the tray's status item shows: the icon state (the mark with its active dot while a session
// runs), the spoken label and tooltip, the remaining-time title beside the icon with when it next
// changes, and the entries of its context menu.
#pragma once

#include "Session/ActiveSession.h"
#include "Time/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnel {

struct StatusItemInput {
    std::optional<ActiveSession> session;
    Date now;
    // The user's choice to show the time left beside the icon.
    bool showsRemainingTime = false;
    std::string appName;
    // The tray host shows the menu on a primary click, and calls the item only on a double click
    // (GNOME Shell's AppIndicator extension): the menu's first entry then opens the panel.
    bool menuOpensPanel = false;
};

// One step of the remaining-time title: its text and how long until the rounded-up countdown next
// changes (a little after the remaining time passes a whole second).
struct RemainingTimeTick {
    std::string title;
    Seconds delay;

    bool operator==(const RemainingTimeTick&) const = default;
};

struct StatusItemState {
    bool isActive = false;
    std::string accessibilityLabel;
    // Timer and until sessions only, never agent or unlimited ones, and only while the user wants
    // it; without it the title is empty and nothing ticks.
    bool showsRemainingTime = false;
    // Absent while shown means the title keeps its last text and no tick is armed.
    std::optional<RemainingTimeTick> tick;
    // Hosts that cannot show a title beside the icon show the time left in the tooltip instead.
    std::string tooltipTitle;
    std::string tooltipDetail;
};

StatusItemState statusItemState(const StatusItemInput& input);
std::optional<RemainingTimeTick> remainingTimeTick(const ActiveSession& session, Date now);

struct StatusMenuItem {
    enum class Action { openPanel, openSettings, quit };
    std::string title;
    std::string keyEquivalent;
    Action action;

    bool operator==(const StatusMenuItem&) const = default;
};

// Settings and Quit, after an entry that opens the panel where the menu stands for the click.
std::vector<StatusMenuItem> statusMenuItems(const std::string& appName, bool opensPanel);

} // namespace tarnel
