#include "Onboarding/FirstRunSteps.h"

#include "Panel/Views/Texts.h"

namespace tarnel {

namespace {

const FirstRunButton kDone{"Done", true, FirstRunAction::finish};
constexpr std::string_view kComponentInstalled = "Component installed";

} // namespace

std::string firstRunWindowTitle(std::string_view appName) {
    return "Welcome to " + std::string(appName);
}

std::string firstRunStepLabel(FirstRunStep step) {
    return "Step " + std::to_string(static_cast<int>(step) + 1) + " of " +
           std::to_string(kFirstRunStepCount);
}

std::string closedLidMessage(const ClosedLidStatus& status, std::string_view appName) {
    if (status.kind() == ClosedLidStatus::Kind::unsupported) {
        switch (status.unsupportedReason().value_or(ClosedLidUnsupportedReason::noBuiltInDisplay)) {
        case ClosedLidUnsupportedReason::noBuiltInDisplay:
            return "This computer has no built-in display, so closed-lid mode doesn't apply.";
        case ClosedLidUnsupportedReason::noServiceManager:
            return std::string{texts::kClosedLidNeedsSystemd};
        case ClosedLidUnsupportedReason::unsignedBuild:
            break;
        }
        return std::string{texts::kClosedLidNeedsInstalledCopy};
    }
    return "To stay awake with the lid closed, " + std::string(appName) +
           " installs a small system component. Your system asks for an administrator password "
           "once: it changes your sleep setting during a session and puts it back on its own "
           "afterwards.";
}

FirstRunStepContent launchAtLoginStep(bool loginItemEnabled, std::string_view appName) {
    FirstRunStepContent content{
        .symbol = "power",
        .title = "Open at login",
        .message = std::string(appName) +
                   " opens quietly in the tray each time you start your computer. No session "
                   "starts on its own.",
        .statusLine = std::nullopt,
        .infoLine = std::nullopt,
        .buttons = {},
    };
    if (loginItemEnabled) {
        content.statusLine = "Opens at login";
        content.buttons = {{"Continue", true, FirstRunAction::goToClosedLid}};
    } else {
        content.buttons = {
            {"Not Now", false, FirstRunAction::goToClosedLid},
            {"Open at Login", true, FirstRunAction::enableLoginItemThenGoToClosedLid}};
    }
    return content;
}

FirstRunStepContent closedLidStep(const ClosedLidStatus& status, std::string_view appName) {
    FirstRunStepContent content{
        .symbol = "laptopcomputer",
        .title = "Closed-lid mode (optional)",
        .message = closedLidMessage(status, appName),
        .statusLine = std::nullopt,
        .infoLine = std::nullopt,
        .buttons = {kDone},
    };
    using Kind = ClosedLidStatus::Kind;
    switch (status.kind()) {
    case Kind::unsupported:
    case Kind::helperFailed:
        break;
    case Kind::notConfigured:
        content.buttons = {{"Later", false, FirstRunAction::finish},
                           {"Set Up\u2026", true, FirstRunAction::installClosedLid}};
        break;
    case Kind::awaitingApproval:
        content.infoLine = "Waiting for your administrator password.";
        content.buttons = {{"Ask Again", false, FirstRunAction::askApprovalAgain}, kDone};
        break;
    case Kind::blocked:
    case Kind::off:
    case Kind::ready:
    case Kind::verifying:
    case Kind::canCloseLid:
        content.statusLine = std::string(kComponentInstalled);
        break;
    }
    return content;
}

} // namespace tarnel
