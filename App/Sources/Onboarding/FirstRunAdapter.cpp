#include "Onboarding/FirstRunAdapter.h"

#include "General/Login/LoginItem.h"
#include "Model/AppModel.h"
#include "Model/ClosedLidControlling.h"

#include <QVariantList>
#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace tarnel {

namespace {

constexpr std::string_view kStatusSymbol = "checkmark.circle.fill";
constexpr std::string_view kWaitingSymbol = "hourglass";

constexpr std::array kActions{
    FirstRunAction::goToClosedLid,    FirstRunAction::enableLoginItemThenGoToClosedLid,
    FirstRunAction::finish,           FirstRunAction::installClosedLid,
    FirstRunAction::askApprovalAgain,
};

std::optional<FirstRunAction> actionNamed(const QString& name) {
    const auto found = std::ranges::find_if(kActions, [&](FirstRunAction action) {
        return FirstRunAdapter::actionName(action) == name;
    });
    return found != kActions.end() ? std::optional{*found} : std::nullopt;
}

QVariantList buttonList(const std::vector<FirstRunButton>& buttons) {
    QVariantList list;
    for (const FirstRunButton& button : buttons) {
        list.append(QVariantMap{{"title", qtText(button.title)},
                                {"isPrimary", button.isPrimary},
                                {"action", FirstRunAdapter::actionName(button.action)}});
    }
    return list;
}

} // namespace

FirstRunAdapter::FirstRunAdapter(AppModel& model, std::string appName,
                                 std::function<void()> onFinish, QObject* parent)
    : ViewModelAdapter(parent), model_(model), appName_(std::move(appName)),
      onFinish_(std::move(onFinish)) {
    refresh();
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
    if (hasFinished_) {
        return;
    }
    const auto named = actionNamed(action);
    const auto buttons = currentContent().buttons;
    const bool offered = named && std::ranges::any_of(buttons, [&](const FirstRunButton& button) {
                             return button.action == *named;
                         });
    if (offered) {
        run(*named);
    }
}

QVariantMap FirstRunAdapter::compute() {
    const FirstRunStepContent content = currentContent();
    return {{"step", static_cast<int>(step_)},
            {"stepCount", kFirstRunStepCount},
            {"stepLabel", qtText(firstRunStepLabel(step_))},
            {"symbol", qtText(content.symbol)},
            {"title", qtText(content.title)},
            {"message", qtText(content.message)},
            {"statusLine", qtOptionalText(content.statusLine)},
            {"statusSymbol", qtText(kStatusSymbol)},
            {"infoLine", qtOptionalText(content.infoLine)},
            {"infoSymbol", qtText(kWaitingSymbol)},
            {"buttons", buttonList(content.buttons)}};
}

FirstRunStepContent FirstRunAdapter::currentContent() const {
    if (step_ == FirstRunStep::launchAtLogin) {
        return launchAtLoginStep(model_.loginItem().isEnabled(), appName_);
    }
    return closedLidStep(model_.closedLidStatus(), appName_);
}

void FirstRunAdapter::run(FirstRunAction action) {
    ClosedLidControlling* closedLid = model_.closedLid();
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
    if (step == FirstRunStep::closedLid) {
        if (ClosedLidControlling* closedLid = model_.closedLid()) {
            closedLid->refreshStatus();
        }
    }
    refresh();
}

void FirstRunAdapter::finish() {
    hasFinished_ = true;
    if (onFinish_) {
        onFinish_();
    }
}

} // namespace tarnel
