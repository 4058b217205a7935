/*
 * Turns the first-run steps into the value the window reads, and carries out its buttons. A
 * StepTracker owned by the adapter recomputes the step through compute, and its changed signal
 * hands the result to show, which the QML binds to. A press is matched against the buttons the
 * current step offers at that moment. run then changes the login item, the closed-lid controller
 * or the step, and goTo recomputes. finish sets hasFinished_ before calling onFinish_, so every
 * later press returns early.
 */
#include "Onboarding/FirstRunAdapter.h"

#include "General/Login/LoginItem.h"
#include "Model/AppModel.h"
#include "Panel/Adapters/ViewAdapter.h"
#include "Panel/Adapters/ViewValues.h"
#include "System/ClosedLid/ClosedLidControlling.h"

#include <QVariantList>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kStatusSymbol = "checkmark.circle.fill";
constexpr std::string_view kWaitingSymbol = "hourglass";

// Every action in one list, so that a name from a scene or a test can be looked up without a
// second switch.
constexpr std::array kActions{
    FirstRunAction::goToClosedLid,    FirstRunAction::enableLoginItemThenGoToClosedLid,
    FirstRunAction::finish,           FirstRunAction::installClosedLid,
    FirstRunAction::askApprovalAgain,
};

// Compares the name with actionName of each listed action; an unknown or empty name finds none.
std::optional<FirstRunAction> actionNamed(const QString& name) {
    const auto found = std::ranges::find_if(kActions, [&](FirstRunAction action) {
        return FirstRunAdapter::actionName(action) == name;
    });
    return found != kActions.end() ? std::optional{*found} : std::nullopt;
}

FirstRunView::Action viewAction(FirstRunAction action) {
    switch (action) {
    case FirstRunAction::goToClosedLid:
        return FirstRunView::GoToClosedLid;
    case FirstRunAction::enableLoginItemThenGoToClosedLid:
        return FirstRunView::EnableLoginItemThenGoToClosedLid;
    case FirstRunAction::finish:
        return FirstRunView::Finish;
    case FirstRunAction::installClosedLid:
        return FirstRunView::InstallClosedLid;
    case FirstRunAction::askApprovalAgain:
        return FirstRunView::AskApprovalAgain;
    }
    // Reached only by a value outside the enumeration's listed members.
    return FirstRunView::Finish;
}

// Keeps the buttons' order, and gives each one both the view's action and the action's name.
QList<FirstRunButtonValue> buttonList(const std::vector<FirstRunButton>& buttons) {
    QList<FirstRunButtonValue> list;
    for (const FirstRunButton& button : buttons) {
        list.append(FirstRunButtonValue{.title = qtText(button.title),
                                        .isPrimary = button.isPrimary,
                                        .action = viewAction(button.action),
                                        .actionName = FirstRunAdapter::actionName(button.action)});
    }
    return list;
}

// Holds the last computed step; update recomputes it through compute_ and passes it to keep with
// the step held.
class StepTracker final : public ViewAdapter {
public:
    StepTracker(std::function<FirstRunStepValue()> compute, QObject* parent)
        : ViewAdapter(parent), compute_(std::move(compute)) {}

    const FirstRunStepValue& step() const { return step_; }

private:
    bool update() override { return keep(step_, compute_()); }

    std::function<FirstRunStepValue()> compute_;
    FirstRunStepValue step_;
};

} // namespace

FirstRunAdapter::FirstRunAdapter(AppModel& model, std::string appName,
                                 std::function<void()> onFinish, QObject* parent)
    : FirstRunSteps(parent), model_(model), appName_(std::move(appName)),
      onFinish_(std::move(onFinish)) {
    // The tracker is parented to the adapter, so it is deleted with it; its lambda reaches back
    // into this adapter.
    auto* tracker = new StepTracker([this] { return compute(); }, this);
    tracker_ = tracker;
    // Connected before the first refresh, so the step that refresh computes reaches show and the
    // window's value.
    connect(tracker, &ViewAdapter::changed, this, [this, tracker] { show(tracker->step()); });
    // Needs tracker_ set above, since refresh goes through it.
    refresh();
}

void FirstRunAdapter::refresh() {
    tracker_->refresh();
}

QString FirstRunAdapter::actionName(FirstRunAction action) {
    switch (action) {
    case FirstRunAction::goToClosedLid:
        return QStringLiteral("goToClosedLid");
    case FirstRunAction::enableLoginItemThenGoToClosedLid:
        return QStringLiteral("enableLoginItemThenGoToClosedLid");
    case FirstRunAction::finish:
        return QStringLiteral("finish");
    case FirstRunAction::installClosedLid:
        return QStringLiteral("installClosedLid");
    case FirstRunAction::askApprovalAgain:
        return QStringLiteral("askApprovalAgain");
    }
    return {};
}

void FirstRunAdapter::press(const QString& action) {
    if (const auto named = actionNamed(action)) {
        press(viewAction(*named));
    }
}

void FirstRunAdapter::press(FirstRunView::Action action) {
    if (hasFinished_) {
        return;
    }
    // Recomputed from the model now, not taken from the shown view, so a press from a view drawn
    // before the status changed runs only if the current step still offers that action. For
    // example, a Set up press that arrives once the status reads awaiting approval finds no
    // installClosedLid button and does nothing.
    const auto buttons = currentContent().buttons;
    const auto offered = std::ranges::find_if(
        buttons, [&](const FirstRunButton& button) { return viewAction(button.action) == action; });
    if (offered != buttons.end()) {
        run(offered->action);
    }
}

FirstRunStepValue FirstRunAdapter::compute() const {
    const FirstRunStepContent content = currentContent();
    // The step's enumeration value is its index: launchAtLogin is 0 and closedLid is 1, as the
    // step dots count.
    return {.stepIndex = static_cast<int>(step_),
            .stepCount = kFirstRunStepCount,
            .stepLabel = qtText(firstRunStepLabel(step_)),
            .symbol = qtText(content.symbol),
            .title = qtText(content.title),
            .message = qtText(content.message),
            .spokenText = qtText(firstRunSpokenStep(step_, content)),
            .hasStatusLine = content.statusLine.has_value(),
            .statusLine = qtText(content.statusLine.value_or("")),
            .statusSymbol = qtText(kStatusSymbol),
            .hasInfoLine = content.infoLine.has_value(),
            .infoLine = qtText(content.infoLine.value_or("")),
            .infoSymbol = qtText(kWaitingSymbol),
            .buttons = buttonList(content.buttons)};
}

FirstRunStepContent FirstRunAdapter::currentContent() const {
    // The first step depends only on whether the login item is enabled, the second only on the
    // closed-lid status.
    if (step_ == FirstRunStep::launchAtLogin) {
        return launchAtLoginStep(model_.loginItem().isEnabled(), appName_);
    }
    return closedLidStep(model_.closedLidStatus(), appName_);
}

void FirstRunAdapter::run(FirstRunAction action) {
    // May be null; the two closed-lid actions then do nothing and the step stays as it is.
    ClosedLidControlling* closedLid = model_.closedLidController();
    switch (action) {
    case FirstRunAction::goToClosedLid:
        goTo(FirstRunStep::closedLid);
        break;
    case FirstRunAction::enableLoginItemThenGoToClosedLid:
        // A refused registration is not reported: the login item reads back what the system
        // holds, and the user moves on all the same.
        model_.loginItem().setEnabled(true);
        goTo(FirstRunStep::closedLid);
        break;
    case FirstRunAction::finish:
        finish();
        break;
    case FirstRunAction::installClosedLid:
        // The step stays; it follows the status the controller publishes.
        if (closedLid != nullptr) {
            closedLid->install();
        }
        break;
    case FirstRunAction::askApprovalAgain:
        if (closedLid != nullptr) {
            closedLid->openLoginItemsSettings();
        }
        break;
    }
}

void FirstRunAdapter::goTo(FirstRunStep step) {
    step_ = step;
    // On entering the closed-lid step, the controller, when there is one, is asked for its status
    // again before the step is recomputed.
    if (step == FirstRunStep::closedLid) {
        if (ClosedLidControlling* closedLid = model_.closedLidController()) {
            closedLid->refreshStatus();
        }
    }
    refresh();
}

void FirstRunAdapter::finish() {
    // Set before the callback, so a press made while the window closes is ignored.
    hasFinished_ = true;
    if (onFinish_) {
        onFinish_();
    }
}

} // namespace tarnel
