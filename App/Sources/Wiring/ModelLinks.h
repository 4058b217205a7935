// What the session event handler and the closed-lid controller see of each other and of the model.
#pragma once

#include "Model/AppModel.h"
#include "Model/ClosedLidControlling.h"
#include "System/ClosedLid/ClosedLidConfiguration.h"
#include "System/ClosedLid/ClosedLidController.h"
#include "System/Notifications/SessionEventHandler.h"

#include <memory>

namespace tarnel {

// What the session event handler reads and calls of the model.
class ModelEvents final : public SessionEventModel {
public:
    explicit ModelEvents(AppModel& model) : model_(model) {}
    bool playsHeatAlarm() const override { return model_.playsHeatAlarm(); }
    bool skipsForcedActionThisSession() const override {
        return model_.skipsForcedActionThisSession();
    }
    std::string agentsFinishedTitle() const override { return model_.agentsFinishedTitle(); }
    SessionCoordinator& coordinator() override { return model_.coordinator(); }
    ForcedEndAction& forcedEndAction() override { return model_.forcedEndAction(); }
    void extend() override { model_.extend(); }

private:
    AppModel& model_;
};

// The closed-lid controller as the model, the views and the event handler see it.
class ClosedLidLink final : public ClosedLidControlling, public ClosedLidRestoreHolding {
public:
    explicit ClosedLidLink(std::shared_ptr<ClosedLidController> controller)
        : controller_(std::move(controller)) {}

    void install() override { controller_->install(); }
    void refreshStatus() override { controller_->refreshStatus(); }
    void retry() override { controller_->retry(); }
    void openLoginItemsSettings() override { controller_->openLoginItemsSettings(); }
    bool isHelperReady() const override { return controller_->isHelperReady(); }
    void sleepNow() override { controller_->sleepNow(); }
    void shutDown() override { controller_->shutDown(); }
    void restoreBeforeQuit(Seconds timeout) override;
    void holdRestore(Seconds duration) override { controller_->holdRestore(duration); }

private:
    std::shared_ptr<ClosedLidController> controller_;
};

// The helper's buses default to the system bus the application was given.
ClosedLidConfiguration closedLidConfiguration(ClosedLidConfiguration closedLid,
                                              const std::string& systemBus);

// The agents' chosen end action once its countdown ran out; the controller falls back to sleeping
// when the helper cannot shut the computer down.
void performEndAction(const std::weak_ptr<ClosedLidLink>& link, AgentEndAction action);

} // namespace tarnel
