/*
 * Builds the panel frame's PanelViewValue from a single read of PanelInput: the card's slots, the
 * header, the primary action, the start blocker and the latest screen-reader announcement. update
 * records input.isActive in shownActive_. pressPrimary combines that recorded state with a fresh
 * read of the mode and connections, then runs the stop, agent-settings or start callback that
 * primaryPress picks.
 */
#include "Panel/Adapters/PanelViewAdapter.h"

#include "Panel/Adapters/ViewValues.h"

#include <utility>

namespace tarnel {

PanelViewAdapter::PanelViewAdapter(std::function<PanelInput()> read, const Format& format,
                                   std::string appName, Actions actions, QObject* parent)
    : ViewAdapter(parent), read_(std::move(read)), format_(format), appName_(std::move(appName)),
      actions_(std::move(actions)) {
    refresh();
}

bool PanelViewAdapter::update() {
    const PanelInput input = read_();
    const PanelCardSlots card = panelCardSlots(input, format_);
    const PanelHeader header = panelHeader(appName_);
    const PrimaryAction primary = primaryAction(input);
    // Recorded on every update, including when keep finds the value unchanged, so a press matches
    // the state last read.
    shownActive_ = input.isActive;
    PanelViewValue next{
        .isActive = input.isActive,
        .showsIdleContent = card.showsIdleContent,
        .showsSessionHero = card.showsSessionHero,
        .showsActiveContent = card.showsActiveContent,
        .guardrailSummary = qtTextOrEmpty(card.guardrailSummary),
        .wordmarkLabel = qtText(header.wordmarkLabel),
        .settingsSymbol = qtText(header.settingsSymbol),
        .settingsLabel = qtText(header.settingsLabel),
        .startTitle = qtText(primary.startTitle),
        .stopTitle = qtText(primary.stopTitle),
        .primaryTitle = qtText(primary.title),
        .primaryKind =
            primary.kind == PrimaryKind::stop ? PrimaryActionKind::Stop : PrimaryActionKind::Start,
        .primaryEnabled = primary.isEnabled,
        .primaryIsDefault = primary.isDefaultAction,
    };
    // Without an announcement, the text stays empty and the moment stays 0. With one, unixSeconds
    // gives the moment in seconds, which lets QML tell two announcements with the same text apart.
    if (const auto announcement = sessionAnnouncement(input, format_)) {
        next.announcement = qtText(announcement->text);
        next.announcementMoment = unixSeconds(announcement->moment);
    }
    // Without a blocker, hasStartBlocker stays false and startBlocker keeps empty strings.
    if (card.startBlocker) {
        next.hasStartBlocker = true;
        next.startBlocker = {qtText(card.startBlocker->symbol), qtText(card.startBlocker->text)};
    }
    return keep(view_, std::move(next));
}

void PanelViewAdapter::pressPrimary() {
    // Only the agent-connection need is read fresh here. Whether the press stops a session comes
    // from the state the button showed.
    const PanelInput now = read_();
    switch (primaryPress(shownActive_, needsAgentConnection(now.mode, now.connections))) {
    case PrimaryPress::stop:
        runIfSet(actions_.stop);
        break;
    case PrimaryPress::openAgentSettings:
        runIfSet(actions_.openAgentSettings);
        break;
    case PrimaryPress::start:
        runIfSet(actions_.start);
        break;
    }
}

void PanelViewAdapter::openSettings() {
    runIfSet(actions_.openSettings);
}

} // namespace tarnel
