// What each step of the first-run window shows and which buttons it offers, decided from the login
// item's state and the closed-lid status, without any view code.
#pragma once

#include "ClosedLid/ClosedLidStatus.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarnel {

enum class FirstRunStep { launchAtLogin, closedLid };
inline constexpr int kFirstRunStepCount = 2;

// What a button does; the flow carries it out.
enum class FirstRunAction {
    goToClosedLid,
    enableLoginItemThenGoToClosedLid,
    finish,
    installClosedLid,
    askApprovalAgain,
};

struct FirstRunButton {
    std::string title;
    bool isPrimary = false;
    FirstRunAction action = FirstRunAction::finish;
    bool operator==(const FirstRunButton&) const = default;
};

struct FirstRunStepContent {
    std::string symbol;
    std::string title;
    std::string message;
    // A confirmation line with a check mark.
    std::optional<std::string> statusLine;
    // A waiting line with an hourglass.
    std::optional<std::string> infoLine;
    std::vector<FirstRunButton> buttons;
};

// "Step 1 of 2".
std::string firstRunStepLabel(FirstRunStep step);
// What a screen reader reads as the step opens: where it stands, then its title, message and
// line, each a sentence of its own ("Step 1 of 2. Open at login. Tarnel opens quietly…").
std::string firstRunSpokenStep(FirstRunStep step, const FirstRunStepContent& content);
std::string closedLidMessage(const ClosedLidStatus& status, std::string_view appName);
FirstRunStepContent launchAtLoginStep(bool loginItemEnabled, std::string_view appName);
FirstRunStepContent closedLidStep(const ClosedLidStatus& status, std::string_view appName);

} // namespace tarnel
