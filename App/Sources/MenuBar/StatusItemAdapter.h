// The status item's view model for the tray: icon state, spoken label, tooltip, the remaining-time
// title kept current by a chain of one-shot timers aligned to the countdown's seconds, and the
// context menu with its actions.
#pragma once

#include "MenuBar/StatusItemModel.h"
#include "Panel/Adapters/ViewModelAdapter.h"

#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace tarnel {

class StatusItemAdapter final : public ViewModelAdapter {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> openSettings;
        std::function<void()> quit;
    };

    StatusItemAdapter(std::function<StatusItemInput()> read, Actions actions,
                      QObject* parent = nullptr);

    // `index` counts in the menu's order; anything outside it is ignored.
    Q_INVOKABLE void triggerMenuItem(int index);
    // When the title next changes, while it ticks; none while it is hidden or waits for the model.
    std::optional<std::chrono::milliseconds> nextTick() const;

protected:
    QVariantMap compute() override;

private:
    void followTitle(const StatusItemState& state);

    std::function<StatusItemInput()> read_;
    Actions actions_;
    std::vector<StatusMenuItem> menu_;
    QString title_;
    QTimer tick_;
};

} // namespace tarnel
