// The options group's view model for QML: the closed-lid card with its checklist and the "Keep
// Display On" row, with the two switches and the closed-lid card's button.
#pragma once

#include "Panel/Adapters/ViewModelAdapter.h"
#include "Panel/Views/ClosedLidCard.h"
#include "Panel/Views/IdleContent.h"

#include <functional>

namespace tarnel {

struct OptionsGroupInput {
    ClosedLidCardInput closedLid;
    // The running session's option, else the stored one.
    bool keepsDisplayAwake = false;
};

class OptionsGroupAdapter final : public ViewModelAdapter {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(bool)> setClosedLid;
        std::function<void(bool)> setKeepsDisplayAwake;
        // Absent without a closed-lid controller: the card's button then does nothing.
        std::function<void(ClosedLidButtonAction)> closedLidController;
    };

    OptionsGroupAdapter(std::function<OptionsGroupInput()> read, Actions actions,
                        QObject* parent = nullptr);

    Q_INVOKABLE void setClosedLid(bool isOn);
    Q_INVOKABLE void setKeepsDisplayAwake(bool isOn);
    Q_INVOKABLE void pressClosedLidButton();

protected:
    QVariantMap compute() override;

private:
    std::function<OptionsGroupInput()> read_;
    Actions actions_;
    std::optional<ClosedLidButtonAction> shownButton_;
};

} // namespace tarnel
