// The panel's seven view models as the panel's window reads them: a typed home in the Tarnel.Panel
// module for the set that the panel's controller builds on the application's model.
#pragma once

#include "Panel/Adapters/ActiveContentAdapter.h"
#include "Panel/Adapters/AgentViewsAdapter.h"
#include "Panel/Adapters/IdleContentAdapter.h"
#include "Panel/Adapters/OptionsGroupAdapter.h"
#include "Panel/Adapters/PanelViewAdapter.h"
#include "Panel/Adapters/SessionHeroAdapter.h"

#include <QObject>
#include <QtQmlIntegration>

namespace tarnel {

class PanelViewModels : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The panel's view models are made by the application")
    Q_PROPERTY(tarnel::PanelViewAdapter* panelModel READ panelModel CONSTANT)
    Q_PROPERTY(tarnel::IdleContentAdapter* idleModel READ idleModel CONSTANT)
    Q_PROPERTY(tarnel::SessionHeroAdapter* heroModel READ heroModel CONSTANT)
    Q_PROPERTY(tarnel::ActiveContentAdapter* activeModel READ activeModel CONSTANT)
    Q_PROPERTY(tarnel::AgentIdleAdapter* agentIdleModel READ agentIdleModel CONSTANT)
    Q_PROPERTY(tarnel::AgentActiveAdapter* agentActiveModel READ agentActiveModel CONSTANT)
    Q_PROPERTY(tarnel::OptionsGroupAdapter* optionsModel READ optionsModel CONSTANT)

public:
    PanelViewAdapter* panelModel() const { return panel_; }
    IdleContentAdapter* idleModel() const { return idle_; }
    SessionHeroAdapter* heroModel() const { return hero_; }
    ActiveContentAdapter* activeModel() const { return active_; }
    AgentIdleAdapter* agentIdleModel() const { return agentIdle_; }
    AgentActiveAdapter* agentActiveModel() const { return agentActive_; }
    OptionsGroupAdapter* optionsModel() const { return options_; }

    // Computes every view again, as the panel does when it opens after a while hidden.
    void refreshAll();

protected:
    using QObject::QObject;

    // Made by the derived class as children of this object.
    PanelViewAdapter* panel_ = nullptr;
    IdleContentAdapter* idle_ = nullptr;
    SessionHeroAdapter* hero_ = nullptr;
    ActiveContentAdapter* active_ = nullptr;
    AgentIdleAdapter* agentIdle_ = nullptr;
    AgentActiveAdapter* agentActive_ = nullptr;
    OptionsGroupAdapter* options_ = nullptr;
};

} // namespace tarnel
