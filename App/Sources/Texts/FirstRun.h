// The first-run window's texts.
#pragma once

#include "Texts/Common.h"

#include <string>
#include <string_view>

namespace tarnel::texts {

// A status phrase, distinct from kOpenAtLoginButton (the button title) and from Common.h's
// kOpenAtLogin label.
inline constexpr std::string_view kOpensAtLogin = "Opens at login";
inline constexpr std::string_view kContinue = "Continue";
inline constexpr std::string_view kNotNow = "Not Now";
inline constexpr std::string_view kOpenAtLoginButton = "Open at Login";
inline constexpr std::string_view kClosedLidStepTitle = "Closed-lid mode (optional)";
inline constexpr std::string_view kNoBuiltInDisplayMessage =
    "This computer has no built-in display, so closed-lid mode doesn't apply.";
inline constexpr std::string_view kLater = "Later";
// Matches the administrator-password prompt that closedLidSetUpMessage announces.
inline constexpr std::string_view kWaitingForPassword = "Waiting for your administrator password.";
inline constexpr std::string_view kComponentInstalled = "Component installed";

// Each of these four returns a new std::string with appName copied in, so the string_view argument
// only has to live through the call.
std::string welcomeTitle(std::string_view appName);
// "Step 1 of 2", counted from 1.
std::string stepOf(int number, int count);
std::string launchAtLoginMessage(std::string_view appName);
std::string closedLidSetUpMessage(std::string_view appName);

} // namespace tarnel::texts
