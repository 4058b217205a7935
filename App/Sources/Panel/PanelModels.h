// The panel's seven view models built on the application's model: each reads what its view needs
// from the model on every computation and hands its presses to the model's operations. Made with
// the panel window and kept as long as it.
#pragma once

#include "Panel/Adapters/ActiveContentAdapter.h"
#include "Panel/Adapters/AgentViewsAdapter.h"
#include "Panel/Adapters/IdleContentAdapter.h"
#include "Panel/Adapters/OptionsGroupAdapter.h"
#include "Panel/Adapters/PanelViewAdapter.h"
#include "Panel/Adapters/SessionHeroAdapter.h"
#include "Panel/Views/Format.h"

#include <QObject>
#include <functional>
#include <memory>
#include <string>

namespace tarnel {

class AppModel;
class ShortTimeFormatting;

class PanelModels final : public QObject {
    Q_OBJECT
    Q_PROPERTY(tarnel::PanelViewAdapter* panelModel READ panelModel CONSTANT)
    Q_PROPERTY(tarnel::IdleContentAdapter* idleModel READ idleModel CONSTANT)
    Q_PROPERTY(tarnel::SessionHeroAdapter* heroModel READ heroModel CONSTANT)
    Q_PROPERTY(tarnel::ActiveContentAdapter* activeModel READ activeModel CONSTANT)
    Q_PROPERTY(tarnel::AgentIdleAdapter* agentIdleModel READ agentIdleModel CONSTANT)
    Q_PROPERTY(tarnel::AgentActiveAdapter* agentActiveModel READ agentActiveModel CONSTANT)
    Q_PROPERTY(tarnel::OptionsGroupAdapter* optionsModel READ optionsModel CONSTANT)

public:
    // `reduceMotion` is read at each computation of the hero, whose numeral changes without
    // rolling digits while it is on.
    PanelModels(AppModel& model, std::unique_ptr<ShortTimeFormatting> shortTime,
                std::function<bool()> reduceMotion, QObject* parent = nullptr);
    ~PanelModels() override;

    PanelViewAdapter* panelModel() const { return panel_; }
    IdleContentAdapter* idleModel() const { return idle_; }
    SessionHeroAdapter* heroModel() const { return hero_; }
    ActiveContentAdapter* activeModel() const { return active_; }
    AgentIdleAdapter* agentIdleModel() const { return agentIdle_; }
    AgentActiveAdapter* agentActiveModel() const { return agentActive_; }
    OptionsGroupAdapter* optionsModel() const { return options_; }

    // Computes every view again, as the panel does when it opens after a while hidden.
    void refreshAll();

private:
    std::unique_ptr<ShortTimeFormatting> shortTime_;
    Format format_;
    PanelViewAdapter* panel_;
    IdleContentAdapter* idle_;
    SessionHeroAdapter* hero_;
    ActiveContentAdapter* active_;
    AgentIdleAdapter* agentIdle_;
    AgentActiveAdapter* agentActive_;
    OptionsGroupAdapter* options_;
};

} // namespace tarnel
