#include "Panel/Adapters/OptionsGroupAdapter.h"

#include <utility>

namespace tarnel {

namespace {

QString detailName(ClosedLidDetail::Kind kind) {
    switch (kind) {
    case ClosedLidDetail::Kind::nothing:
        return {};
    case ClosedLidDetail::Kind::explanation:
        return QStringLiteral("explanation");
    case ClosedLidDetail::Kind::setUp:
        return QStringLiteral("setUp");
    case ClosedLidDetail::Kind::approval:
        return QStringLiteral("approval");
    case ClosedLidDetail::Kind::tryAgain:
        return QStringLiteral("tryAgain");
    case ClosedLidDetail::Kind::engaged:
        return QStringLiteral("engaged");
    case ClosedLidDetail::Kind::refusalLine:
        return QStringLiteral("refusalLine");
    }
    return {};
}

QVariantMap detailMap(const ClosedLidDetail& detail) {
    QVariantMap map{{"kind", detailName(detail.kind)}, {"text", qtText(detail.text)}};
    if (detail.button) {
        map.insert("buttonTitle", qtText(detail.button->title));
    }
    if (detail.lidMessage) {
        map.insert("lidMessage", QVariantMap{{"isReady", detail.lidMessage->isReady},
                                             {"text", qtText(detail.lidMessage->text)}});
    }
    QVariantList cells;
    for (const ChecklistCell& cell : detail.checklist) {
        cells.append(QVariantMap{{"title", qtText(cell.title)},
                                 {"systemImage", qtText(cell.systemImage)},
                                 {"tint", tintName(cell.tint)},
                                 {"accessibilityLabel", qtText(cell.accessibilityLabel)}});
    }
    map.insert("checklist", cells);
    if (detail.refusal) {
        map.insert("refusal", infoLineMap(*detail.refusal));
    }
    return map;
}

QVariantMap closedLidMap(const ClosedLidCardView& card) {
    QVariantMap map{
        {"isPresent", card.isPresent}, {"systemImage", qtText(card.systemImage)},
        {"title", qtText(card.title)}, {"isToggleVisible", card.isToggleVisible},
        {"isOn", card.isOn},           {"detail", detailMap(card.detail)},
    };
    if (card.subtitle) {
        map.insert("subtitle",
                   QVariantMap{{"text", qtText(card.subtitle->text)},
                               {"systemImage", qtOptionalText(card.subtitle->systemImage)},
                               {"tint", tintName(card.subtitle->tint)}});
    }
    return map;
}

} // namespace

OptionsGroupAdapter::OptionsGroupAdapter(std::function<OptionsGroupInput()> read, Actions actions,
                                         QObject* parent)
    : ViewModelAdapter(parent), read_(std::move(read)), actions_(std::move(actions)) {
    refresh();
}

QVariantMap OptionsGroupAdapter::compute() {
    const OptionsGroupInput input = read_();
    const ClosedLidCardView card = closedLidCard(input.closedLid);
    const DisplayRow display = displayRow(input.keepsDisplayAwake);
    shownButton_.reset();
    if (card.detail.button) {
        shownButton_ = card.detail.button->action;
    }
    return QVariantMap{
        {"closedLid", closedLidMap(card)},
        {"display", QVariantMap{{"systemImage", qtText(display.systemImage)},
                                {"title", qtText(display.title)},
                                {"isOn", display.isOn}}},
    };
}

void OptionsGroupAdapter::setClosedLid(bool isOn) {
    if (actions_.setClosedLid) {
        actions_.setClosedLid(isOn);
    }
}

void OptionsGroupAdapter::setKeepsDisplayAwake(bool isOn) {
    if (actions_.setKeepsDisplayAwake) {
        actions_.setKeepsDisplayAwake(isOn);
    }
}

void OptionsGroupAdapter::pressClosedLidButton() {
    if (shownButton_ && actions_.closedLidController) {
        actions_.closedLidController(*shownButton_);
    }
}

} // namespace tarnel
