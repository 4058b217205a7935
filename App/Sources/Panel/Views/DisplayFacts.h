// The display facts the panel's views share: the setting of the chosen mode with its stepping
// actions, the clock of a running session, the refusal that blocks a start, whether agent mode
// still needs a connected agent, and the summary of the guardrails in force. Each is computed from
// the values it is given, on every read; nothing is kept.
#pragma once

#include "AgentLine/AgentKind.h"
#include "Hooks/HookSettingsFile.h"
#include "Panel/Views/Format.h"
#include "Scheduling/Calendar.h"
#include "Session/ActiveGuardrail.h"
#include "Session/ActiveSession.h"
#include "Session/SessionPreferences.h"
#include "Session/StartRefusal.h"
#include "Time/Date.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {

// One hook state per agent; an agent missing from the table has not been read yet.
using AgentConnections = std::map<AgentKind, HookSettingsFile::Connection>;

// Writes new preferences into the model, which shows and stores them at once.
using PreferencesWriter = std::function<void(const SessionPreferences&)>;

// The Timer or Until setting as the hero and its stepper show it.
struct ModeSetting {
    std::string label;
    std::string value;
    std::string spokenValue;
    std::optional<std::string> detail;
    bool canDecrement = false;
    bool canIncrement = false;
    // Each steps from the value the setting was built with, not from what is stored at the press.
    std::function<void()> decrement;
    std::function<void()> increment;
};

// The running session's clock.
struct SessionClock {
    std::string clock;
    std::string subtitle;
    std::string spoken;
    // Share of the planned time still left, in [0, 1]; absent when the clock counts up.
    std::optional<double> remainingFraction;

    bool operator==(const SessionClock&) const = default;
};

struct StartBlocker {
    std::string symbol;
    std::string text;

    bool operator==(const StartBlocker&) const = default;
};

// Absent in Unlimited and Agent modes. Until times are resolved with `calendar`, the one with
// which a started session computes its end.
std::optional<ModeSetting> modeSetting(const SessionPreferences& preferences, Date now,
                                       const Calendar& calendar, const Format& format,
                                       PreferencesWriter write);

// A countdown when the session has a planned end and is not in agent mode (whose end is only its
// safety limit); otherwise the time elapsed since the start.
SessionClock sessionClock(const ActiveSession& session, Date now, const Format& format);

// `refusal` is what a start with the stored options would meet now.
std::optional<StartBlocker> startBlocker(const std::optional<StartRefusal>& refusal);
bool canStartSession(const std::optional<StartRefusal>& refusal);

// Only a `connected` agent counts; hooks changed by hand do not.
bool hasConnectedAgent(const AgentConnections& connections);
bool needsAgentConnection(SessionMode mode, const AgentConnections& connections);

// The guardrails' short descriptions joined by a middle dot; absent, not empty, without any.
std::optional<std::string> guardrailSummary(const std::vector<ActiveGuardrail>& guardrails,
                                            const Format& format);
std::string shortDescription(const ActiveGuardrail& guardrail, const Format& format);

} // namespace tarnel
