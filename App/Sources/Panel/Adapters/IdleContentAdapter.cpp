/*
 * Turns idleContent's output for the current input and format into an IdleContentValue for QML.
 * The model's mode block becomes an IdleModeBlock value, and the selected mode becomes its index
 * in allSessionModes. Picker indices coming back from QML are mapped through the same
 * allSessionModes before selectMode is called, so indices in both directions count in that one
 * order. Banner dismissal and Cancel presses go to their callbacks only when those callbacks are
 * set.
 */
#include "Panel/Adapters/IdleContentAdapter.h"

#include <utility>

namespace tarnel {

namespace {

// Each ModeBlock enumerator has its own case. The final return is reached only for a value outside
// them, which then shows no block.
IdleModeBlock::Value blockOf(ModeBlock block) {
    switch (block) {
    case ModeBlock::nothing:
        return IdleModeBlock::Nothing;
    case ModeBlock::unlimited:
        return IdleModeBlock::Unlimited;
    case ModeBlock::agent:
        return IdleModeBlock::Agent;
    }
    return IdleModeBlock::Nothing;
}

// Linear search. For example, a mode in the third place gives 2. A mode missing from
// allSessionModes gives 0, which selects the first entry.
int modeIndex(SessionMode mode) {
    for (std::size_t index = 0; index < allSessionModes.size(); ++index) {
        if (allSessionModes[index] == mode) {
            return static_cast<int>(index);
        }
    }
    return 0;
}

} // namespace

IdleContentAdapter::IdleContentAdapter(std::function<IdleContentInput()> read, const Format& format,
                                       Actions actions, QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), format_(format), actions_(std::move(actions)) {
    refresh();
}

bool IdleContentAdapter::update() {
    const IdleContent content = idleContent(read_(), format_);
    IdleContentValue next{
        .modePickerLabel = qtText(content.modePickerLabel),
        .selectedMode = modeIndex(content.selectedMode),
        .modeBlock = blockOf(content.modeBlock),
        .unlimitedSymbol = qtText(content.unlimited.systemImage),
        .unlimitedText = qtText(content.unlimited.text),
    };
    // Titles follow content.modes, while selectedMode counts in allSessionModes. The picker marks
    // the right title only when both lists are in the same order.
    for (const ModeOption& option : content.modes) {
        next.modeTitles.append(qtText(option.title));
    }
    if (content.forcedActionBanner) {
        next.hasForcedActionBanner = true;
        next.forcedActionNotice = noticeValue(content.forcedActionBanner->notice);
        next.forcedActionCancelTitle = qtText(content.forcedActionBanner->cancelTitle);
    }
    if (content.endBanner) {
        next.hasEndBanner = true;
        next.endNotice = noticeValue(content.endBanner->content);
        next.endDismissLabel = qtText(content.endBanner->dismissLabel);
    }
    return keep(view_, std::move(next));
}

// Both negative values and values past the end are dropped. For example, with four modes, 4 is
// ignored and 3 picks the last one. Nothing happens when no selectMode callback is set.
void IdleContentAdapter::selectMode(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= allSessionModes.size() ||
        !actions_.selectMode) {
        return;
    }
    actions_.selectMode(allSessionModes[static_cast<std::size_t>(index)]);
}

void IdleContentAdapter::dismissEndBanner() {
    if (actions_.dismissEndBanner) {
        actions_.dismissEndBanner();
    }
}

void IdleContentAdapter::cancelForcedAction() {
    if (actions_.cancelForcedAction) {
        actions_.cancelForcedAction();
    }
}

} // namespace tarnel
