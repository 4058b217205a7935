/*
 * Builds each first-run step's symbol, title, message, lines and buttons from plain state, as
 * values the adapter turns into the window's value.
 */
#include "Onboarding/FirstRunSteps.h"

#include "Texts/Common.h"
#include "Texts/FirstRun.h"
#include "Texts/Panel.h"

namespace tarnel {

namespace {

// The primary button that ends the flow, shared by several closed-lid outcomes.
const FirstRunButton kDone{std::string(texts::kDone), true, FirstRunAction::finish};

} // namespace

std::string firstRunStepLabel(FirstRunStep step) {
    // The label counts from 1: closedLid, value 1, reads as step 2 of kFirstRunStepCount.
    return texts::stepOf(static_cast<int>(step) + 1, kFirstRunStepCount);
}

std::string closedLidMessage(const ClosedLidStatus& status, std::string_view appName) {
    if (status.kind() == ClosedLidStatus::Kind::unsupported) {
        // An unsupported status with no reason is told as a missing built-in display; an unsigned
        // build falls through to the installed-copy message.
        switch (status.unsupportedReason().value_or(ClosedLidUnsupportedReason::noBuiltInDisplay)) {
        case ClosedLidUnsupportedReason::noBuiltInDisplay:
            return std::string{texts::kNoBuiltInDisplayMessage};
        case ClosedLidUnsupportedReason::noServiceManager:
            return std::string{texts::kClosedLidNeedsSystemd};
        case ClosedLidUnsupportedReason::unsignedBuild:
            break;
        }
        return std::string{texts::kClosedLidNeedsInstalledCopy};
    }
    // Every other kind gets the set-up message naming the application.
    return texts::closedLidSetUpMessage(appName);
}

FirstRunStepContent launchAtLoginStep(bool loginItemEnabled, std::string_view appName) {
    FirstRunStepContent content{
        .symbol = "power",
        .title = std::string(texts::kOpenAtLogin),
        .message = texts::launchAtLoginMessage(appName),
        .statusLine = std::nullopt,
        .infoLine = std::nullopt,
        .buttons = {},
    };
    // When the item is already enabled, the step shows a confirmation line and one Continue
    // button. Otherwise it shows Not now and the primary open-at-login button, and both lead to
    // the closed-lid step.
    if (loginItemEnabled) {
        content.statusLine = std::string(texts::kOpensAtLogin);
        content.buttons = {{std::string(texts::kContinue), true, FirstRunAction::goToClosedLid}};
    } else {
        content.buttons = {{std::string(texts::kNotNow), false, FirstRunAction::goToClosedLid},
                           {std::string(texts::kOpenAtLoginButton), true,
                            FirstRunAction::enableLoginItemThenGoToClosedLid}};
    }
    return content;
}

FirstRunStepContent closedLidStep(const ClosedLidStatus& status, std::string_view appName) {
    FirstRunStepContent content{
        .symbol = "laptopcomputer",
        .title = std::string(texts::kClosedLidStepTitle),
        .message = closedLidMessage(status, appName),
        .statusLine = std::nullopt,
        .infoLine = std::nullopt,
        .buttons = {kDone},
    };
    using Kind = ClosedLidStatus::Kind;
    // Starts from a lone Done button; unsupported and a failed helper keep it and leave the
    // message to explain.
    switch (status.kind()) {
    case Kind::unsupported:
    case Kind::helperFailed:
        break;
    case Kind::notConfigured:
        content.buttons = {{std::string(texts::kLater), false, FirstRunAction::finish},
                           {std::string(texts::kSetUp), true, FirstRunAction::installClosedLid}};
        break;
    case Kind::awaitingApproval:
        content.infoLine = std::string(texts::kWaitingForPassword);
        content.buttons = {{std::string(texts::kAskAgain), false, FirstRunAction::askApprovalAgain},
                           kDone};
        break;
    // Each of these kinds counts the component as installed, so the step shows the check-mark line
    // with Done.
    case Kind::blocked:
    case Kind::off:
    case Kind::ready:
    case Kind::verifying:
    case Kind::canCloseLid:
        content.statusLine = std::string(texts::kComponentInstalled);
        break;
    }
    return content;
}

} // namespace tarnel
