// The panel's frame: which slots of the card are shown in the current state, the header, the
// primary action below the card with its title, enabled state and what a press does, and what a
// screen reader is told when a session starts or ends.
#pragma once

#include "Panel/Views/DisplayFacts.h"
#include "Panel/Views/Format.h"
#include "Session/ActiveSession.h"
#include "Session/EndReason.h"
#include "Session/SessionMode.h"
#include "Session/StartRefusal.h"
#include "Time/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnel {

struct PanelInput {
    bool isActive = false;
    // The stored mode.
    SessionMode mode = SessionMode::timer;
    // What a start with the stored options would meet now.
    std::optional<StartRefusal> startRefusal;
    AgentConnections connections;
    std::vector<ActiveGuardrail> activeGuardrails;
    // The running session, else how the last one ended, and the time, for what a reader is told.
    std::optional<ActiveSession> session{};
    std::optional<SessionEnd> lastEnd{};
    Date now{};
};

struct PanelCardSlots {
    bool showsIdleContent = false;
    // Also while idle in Timer and Until modes, which show the value to start with.
    bool showsSessionHero = false;
    bool showsActiveContent = false;
    // Shown while active when guardrails are in force.
    std::optional<std::string> guardrailSummary;
    // Shown while idle when a start would be refused, unless agent mode first needs an agent.
    std::optional<StartBlocker> startBlocker;
};

struct PanelHeader {
    std::string wordmarkLabel;
    std::string settingsSymbol;
    std::string settingsLabel;
};

// What the primary action does when pressed, judged from the state the button showed.
enum class PrimaryPress { stop, openAgentSettings, start };

enum class PrimaryKind { start, stop };

struct PrimaryAction {
    std::string startTitle;
    std::string stopTitle;
    // The title shown and spoken; both titles are laid out so the button keeps the wider size.
    std::string title;
    PrimaryKind kind = PrimaryKind::start;
    bool isEnabled = true;
    // Return presses it while idle.
    bool isDefaultAction = true;
};

// What a screen reader is told of the latest start or end of a session, wherever it came from (the
// panel, the shortcut, a notification, a limit): the running session's spoken clock, or the end
// as its notification words it. `moment` (the start, or the end) tells one start or end from the
// next, so each is told once.
struct SessionAnnouncement {
    Date moment;
    std::string text;

    bool operator==(const SessionAnnouncement&) const = default;
};

PanelCardSlots panelCardSlots(const PanelInput& input, const Format& format);
PanelHeader panelHeader(std::string appName);
PrimaryAction primaryAction(const PanelInput& input);
// Absent before the first session of the run.
std::optional<SessionAnnouncement> sessionAnnouncement(const PanelInput& input,
                                                       const Format& format);
// `shownActive` is the state the button showed; whether an agent is needed is read at the press.
PrimaryPress primaryPress(bool shownActive, bool needsAgentConnectionNow);

} // namespace tarnel
