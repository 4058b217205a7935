/*
 * Builds the tray item's view from the input read on each refresh. It derives the state, rebuilds
 * the menu entries and keeps the remaining-time title. A single-shot timer calls refresh again
 * when the title next changes, so each tick reads the model anew and arms the next one. A menu
 * index coming back from the tray is mapped to the stored menu item and its action.
 */
#include "MenuBar/StatusItemAdapter.h"

#include "Panel/Adapters/ViewValues.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace tarnel {

namespace {
constexpr double kMillisecondsPerSecond = 1000;
}

StatusItemAdapter::StatusItemAdapter(std::function<StatusItemInput()> read, Actions actions,
                                     QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), actions_(std::move(actions)) {
    tick_.setSingleShot(true);
    // A precise timer keeps the wake-up close to the computed delay, so the title does not change
    // before the countdown does.
    tick_.setTimerType(Qt::PreciseTimer);
    connect(&tick_, &QTimer::timeout, this, &StatusItemAdapter::refresh);
    refresh();
}

void StatusItemAdapter::followTitle(const StatusItemState& state) {
    // Stopping first leaves at most one tick armed; a hidden title or a missing tick leaves none
    // running.
    tick_.stop();
    if (!state.showsRemainingTime) {
        title_.clear();
        return;
    }
    // Without a time left the title keeps its last text until the next change of the model.
    if (!state.tick) {
        return;
    }
    title_ = qtText(state.tick->title);
    // Rounded up so the timer never fires early: a delay of 0.3004 s gives 301 ms.
    const auto milliseconds =
        static_cast<int>(std::ceil(state.tick->delay.count() * kMillisecondsPerSecond));
    tick_.start(std::chrono::milliseconds{milliseconds});
}

bool StatusItemAdapter::update() {
    const StatusItemInput input = read_();
    const StatusItemState state = statusItemState(input);
    followTitle(state);
    menu_ = statusMenuItems(input.appName, input.menuOpensPanel);
    StatusItemView next{.isActive = state.isActive,
                        .accessibilityLabel = qtText(state.accessibilityLabel),
                        .title = title_,
                        .tooltipTitle = qtText(state.tooltipTitle),
                        .tooltipDetail = qtText(state.tooltipDetail)};
    for (const StatusMenuItem& item : menu_) {
        next.menu.append({qtText(item.title), qtText(item.keyEquivalent)});
    }
    return keep(view_, std::move(next));
}

std::optional<std::chrono::milliseconds> StatusItemAdapter::nextTick() const {
    if (!tick_.isActive()) {
        return std::nullopt;
    }
    return tick_.intervalAsDuration();
}

void StatusItemAdapter::triggerMenuItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= menu_.size()) {
        return;
    }
    // Starts at quit because that case leaves the pointer unchanged; an empty action is skipped.
    const std::function<void()>* action = &actions_.quit;
    switch (menu_[static_cast<std::size_t>(index)].action) {
    case StatusMenuItem::Action::openPanel:
        action = &actions_.openPanel;
        break;
    case StatusMenuItem::Action::openSettings:
        action = &actions_.openSettings;
        break;
    case StatusMenuItem::Action::quit:
        break;
    }
    if (*action) {
        (*action)();
    }
}

} // namespace tarnel
