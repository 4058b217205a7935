// The agent views' view models for QML: the idle rows and end-action picker, and the running
// session's rows, phase line and finishing card, with the picker's and the card's actions.
#pragma once

#include "Panel/Adapters/ViewModelAdapter.h"
#include "Panel/Views/AgentViews.h"

#include <functional>

namespace tarnel {

class AgentIdleAdapter final : public ViewModelAdapter {
    Q_OBJECT

public:
    AgentIdleAdapter(std::function<AgentIdleInput()> read,
                     std::function<void(AgentEndAction)> setEndAction, QObject* parent = nullptr);

    // `index` counts in the picker's order; anything outside it is ignored.
    Q_INVOKABLE void selectEndAction(int index);

protected:
    QVariantMap compute() override;

private:
    std::function<AgentIdleInput()> read_;
    std::function<void(AgentEndAction)> setEndAction_;
};

class AgentActiveAdapter final : public ViewModelAdapter {
    Q_OBJECT

public:
    struct Actions {
        std::function<void()> keepAwakeAfterAgents;
        std::function<void()> skipForcedActionThisSession;
    };

    AgentActiveAdapter(std::function<AgentActiveInput()> read, Actions actions,
                       QObject* parent = nullptr);

    Q_INVOKABLE void stayAwake();
    Q_INVOKABLE void skipForcedAction();

protected:
    QVariantMap compute() override;

private:
    std::function<AgentActiveInput()> read_;
    Actions actions_;
};

} // namespace tarnel
