// The names of the drawn symbols the views show, and the symbol of an engine's value; the view that
// shows one picks its size and colour.
#pragma once

#include "Session/EndReason.h"
#include "Session/StartRefusal.h"

#include <array>
#include <string_view>

namespace tarnel::symbols {

inline constexpr std::string_view kCheckmarkCircleFill = "checkmark.circle.fill";
inline constexpr std::string_view kExclamationmarkCircleFill = "exclamationmark.circle.fill";
inline constexpr std::string_view kCircleDashed = "circle.dashed";
inline constexpr std::string_view kBattery25 = "battery.25percent";
inline constexpr std::string_view kClock = "clock";
inline constexpr std::string_view kClockBadgeExclamationmark = "clock.badge.exclamationmark";
inline constexpr std::string_view kPowerplug = "powerplug";
inline constexpr std::string_view kThermometerHigh = "thermometer.high";
inline constexpr std::string_view kInfinity = "infinity";
inline constexpr std::string_view kHourglass = "hourglass";
inline constexpr std::string_view kTerminal = "terminal";
inline constexpr std::string_view kPower = "power";
inline constexpr std::string_view kMoonZzz = "moon.zzz";
inline constexpr std::string_view kDisplay = "display";
inline constexpr std::string_view kLaptopComputer = "laptopcomputer";
inline constexpr std::string_view kGearshape = "gearshape";
inline constexpr std::string_view kXmark = "xmark";
// Every symbol above, so that a check can find any of them without a drawing.
inline constexpr std::array kAll{kCheckmarkCircleFill,
                                 kExclamationmarkCircleFill,
                                 kCircleDashed,
                                 kBattery25,
                                 kClock,
                                 kClockBadgeExclamationmark,
                                 kPowerplug,
                                 kThermometerHigh,
                                 kInfinity,
                                 kHourglass,
                                 kTerminal,
                                 kPower,
                                 kMoonZzz,
                                 kDisplay,
                                 kLaptopComputer,
                                 kGearshape,
                                 kXmark};

std::string_view symbol(const StartRefusal& refusal);
std::string_view symbol(const EndReason& reason);

} // namespace tarnel::symbols
