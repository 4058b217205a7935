// What the panel card shows between the header and the primary action while no session runs: the
// forced-action banner, the banner of a session a guardrail ended, the mode picker and the chosen
// mode's own block; and the options group, shown in every state.
#pragma once

#include "Agents/ForcedEndAction.h"
#include "Panel/Views/AgentViews.h"
#include "Panel/Views/Format.h"
#include "Panel/Views/NoticeCards.h"
#include "Session/EndReason.h"
#include "Session/SessionMode.h"
#include "Time/Date.h"

#include <optional>
#include <string>
#include <vector>

namespace tarnel {

struct IdleContentInput {
    std::optional<ForcedEndAction::Pending> forcedPending;
    // The last end when a guardrail caused it and the user has not dismissed it.
    std::optional<SessionEnd> visibleGuardrailEnd;
    SessionMode mode = SessionMode::timer;
    Date now;
};

struct ModeOption {
    SessionMode mode;
    std::string title;

    bool operator==(const ModeOption&) const = default;
};

// The chosen mode's own block under the picker; Timer and Until show theirs in the hero instead.
enum class ModeBlock { nothing, unlimited, agent };

struct UnlimitedBlock {
    std::string systemImage;
    std::string text;
};

struct IdleContent {
    std::optional<ForcedActionBanner> forcedActionBanner;
    std::optional<NoticeCard> endBanner;
    std::vector<ModeOption> modes;
    // The picker's name for assistive technologies.
    std::string modePickerLabel;
    SessionMode selectedMode = SessionMode::timer;
    ModeBlock modeBlock = ModeBlock::nothing;
    UnlimitedBlock unlimited;
};

IdleContent idleContent(const IdleContentInput& input, const Format& format);
// "Session stopped" with the reason and the time of the end, dismissible.
NoticeCard endBanner(const SessionEnd& end, const Format& format);

struct DisplayRow {
    std::string systemImage;
    std::string title;
    bool isOn = false;
};

// `keepsDisplayAwake` is the running session's option, else the stored one.
DisplayRow displayRow(bool keepsDisplayAwake);

} // namespace tarnel
