// The status item's view model for the tray: icon state, spoken label, tooltip, the remaining-time
// title kept current by a chain of one-shot timers aligned to the countdown's seconds, and the
// context menu with its actions.
#pragma once

#include "MenuBar/StatusItemModel.h"
#include "Panel/Adapters/ViewAdapter.h"

#include <QList>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace tarnel {

// What the tray shows of the item: its look, the texts read out and hovered, and the context
// menu's entries. The gallery's status item scene draws the look and the title.
struct StatusItemView {
    Q_GADGET
    Q_PROPERTY(bool isActive MEMBER isActive)
    Q_PROPERTY(QString title MEMBER title)

public:
    struct MenuEntry {
        QString title;
        QString keyEquivalent;

        bool operator==(const MenuEntry&) const = default;
    };

    bool isActive = false;
    QString accessibilityLabel;
    QString title;
    QString tooltipTitle;
    QString tooltipDetail;
    QList<MenuEntry> menu{};

    bool operator==(const StatusItemView&) const = default;
};

class StatusItemAdapter final : public tarnel::ViewAdapter {
    Q_OBJECT
    Q_PROPERTY(tarnel::StatusItemView view READ view NOTIFY changed)

public:
    struct Actions {
        std::function<void()> openPanel;
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    StatusItemAdapter(std::function<StatusItemInput()> read, Actions actions,
                      QObject* parent = nullptr);

    // `index` counts in the menu's order; anything outside it is ignored.
    Q_INVOKABLE void triggerMenuItem(int index);
    // When the title next changes, while it ticks; none while it is hidden or waits for the model.
    std::optional<std::chrono::milliseconds> nextTick() const;
    const StatusItemView& view() const { return view_; }

private:
    bool update() override;
    void followTitle(const StatusItemState& state);

    std::function<StatusItemInput()> read_;
    Actions actions_;
    std::vector<StatusMenuItem> menu_;
    QString title_;
    QTimer tick_;
    StatusItemView view_;
};

} // namespace tarnel
