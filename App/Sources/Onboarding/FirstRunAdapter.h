// The first-run window's values for QML: the current step's texts, lines and buttons, computed
// from the login item and the closed-lid status, and the buttons' actions. The window shows the
// open-at-login step first and moves only forward.
#pragma once

#include "Onboarding/FirstRunSteps.h"
#include "Onboarding/FirstRunValues.h"

#include <QString>
#include <functional>
#include <string>

namespace tarnel {

class AppModel;
class ViewAdapter;

class FirstRunAdapter final : public FirstRunSteps {
    Q_OBJECT

public:
    // `onFinish` is called once, when the user is done with the last step; it closes the window.
    FirstRunAdapter(AppModel& model, std::string appName, std::function<void()> onFinish,
                    QObject* parent = nullptr);

    FirstRunStep step() const { return step_; }
    bool hasFinished() const { return hasFinished_; }

    // Runs the button of the current step with this action. An action the current step does not
    // offer (a press on a view drawn before the status changed) does nothing, and so does every
    // press once the user has finished.
    void press(FirstRunView::Action action) override;
    // The same by the action's name, as scenes and tests write it; an unknown name does nothing.
    void press(const QString& action);

    // Computes the step again now.
    void refresh();

    // The name a button's action carries in the view.
    static QString actionName(FirstRunAction action);

private:
    FirstRunStepValue compute() const;
    FirstRunStepContent currentContent() const;
    void run(FirstRunAction action);
    void goTo(FirstRunStep step);
    void finish();

    AppModel& model_;
    std::string appName_;
    std::function<void()> onFinish_;
    FirstRunStep step_ = FirstRunStep::launchAtLogin;
    bool hasFinished_ = false;
    // Computes the step with the model's values it reads observed, and again after one changed.
    ViewAdapter* tracker_;
};

} // namespace tarnel
