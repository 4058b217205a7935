#include "Panel/Adapters/PanelViewAdapter.h"

#include <utility>

namespace tarnel {

namespace {

void run(const std::function<void()>& action) {
    if (action) {
        action();
    }
}

} // namespace

PanelViewAdapter::PanelViewAdapter(std::function<PanelInput()> read, const Format& format,
                                   std::string appName, Actions actions, QObject* parent)
    : ViewModelAdapter(parent), read_(std::move(read)), format_(format),
      appName_(std::move(appName)), actions_(std::move(actions)) {
    refresh();
}

QVariantMap PanelViewAdapter::compute() {
    const PanelInput input = read_();
    const PanelCardSlots card = panelCardSlots(input, format_);
    const PanelHeader header = panelHeader(appName_);
    const PrimaryAction primary = primaryAction(input);
    shownActive_ = input.isActive;
    QVariantMap view{
        {"isActive", input.isActive},
        {"showsIdleContent", card.showsIdleContent},
        {"showsSessionHero", card.showsSessionHero},
        {"showsActiveContent", card.showsActiveContent},
        {"guardrailSummary", qtOptionalText(card.guardrailSummary)},
        {"wordmarkLabel", qtText(header.wordmarkLabel)},
        {"settingsSymbol", qtText(header.settingsSymbol)},
        {"settingsLabel", qtText(header.settingsLabel)},
        {"startTitle", qtText(primary.startTitle)},
        {"stopTitle", qtText(primary.stopTitle)},
        {"primaryTitle", qtText(primary.title)},
        {"primaryKind", primary.kind == PrimaryKind::stop ? "stop" : "start"},
        {"primaryEnabled", primary.isEnabled},
        {"primaryIsDefault", primary.isDefaultAction},
    };
    if (card.startBlocker) {
        view.insert("startBlocker", QVariantMap{{"systemImage", qtText(card.startBlocker->symbol)},
                                                {"text", qtText(card.startBlocker->text)}});
    }
    return view;
}

void PanelViewAdapter::pressPrimary() {
    const PanelInput now = read_();
    switch (primaryPress(shownActive_, needsAgentConnection(now.mode, now.connections))) {
    case PrimaryPress::stop:
        run(actions_.stop);
        break;
    case PrimaryPress::openAgentSettings:
        run(actions_.openAgentSettings);
        break;
    case PrimaryPress::start:
        run(actions_.start);
        break;
    }
}

void PanelViewAdapter::openSettings() {
    run(actions_.openSettings);
}

} // namespace tarnel
