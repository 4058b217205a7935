/*
 * Builds the idle content from the input. Each banner appears only when its input is set. The
 * picker lists every mode of allSessionModes, in that order, with its title. The unlimited block
 * is filled in every mode, and modeBlock tells the view whether to show it.
 */
#include "Panel/Views/IdleContent.h"

#include "Texts/Common.h"
#include "Texts/Panel.h"
#include "Texts/Symbols.h"

namespace tarnel {

namespace {

ModeBlock modeBlock(SessionMode mode) {
    switch (mode) {
    case SessionMode::timer:
    case SessionMode::until:
        return ModeBlock::nothing;
    case SessionMode::unlimited:
        return ModeBlock::unlimited;
    case SessionMode::agent:
        return ModeBlock::agent;
    }
    // Reached only for a mode value outside the enumerators, which gets no block.
    return ModeBlock::nothing;
}

} // namespace

// The detail reads as the reason's short description, the dot separator, then the end's time of
// day. This banner is always dismissible.
NoticeCard endBanner(const SessionEnd& end, const Format& format) {
    std::string detail = texts::shortDescription(end.reason);
    detail += texts::kDotSeparator;
    detail += format.time(end.date);
    return noticeCard(std::string{symbols::symbol(end.reason)}, std::string{texts::kSessionStopped},
                      std::move(detail), true);
}

IdleContent idleContent(const IdleContentInput& input, const Format& format) {
    IdleContent content;
    if (input.forcedPending) {
        // The current time from the input is passed through to the forced-action banner.
        content.forcedActionBanner = forcedActionBanner(*input.forcedPending, input.now);
    }
    if (input.visibleGuardrailEnd) {
        content.endBanner = endBanner(*input.visibleGuardrailEnd, format);
    }
    for (SessionMode mode : allSessionModes) {
        content.modes.push_back(ModeOption{mode, std::string{texts::title(mode)}});
    }
    content.modePickerLabel = texts::kModePicker;
    content.selectedMode = input.mode;
    content.modeBlock = modeBlock(input.mode);
    content.unlimited =
        UnlimitedBlock{std::string{symbols::kInfinity}, std::string{texts::kUnlimitedExplanation}};
    return content;
}

DisplayRow displayRow(bool keepsDisplayAwake) {
    return DisplayRow{std::string{symbols::kDisplay}, std::string{texts::kKeepDisplayOn},
                      keepsDisplayAwake};
}

} // namespace tarnel
