/*
 * Maps engine values to the symbol names in Symbols.h: a refusal to start, or the end of a
 * session, gets the symbol of its cause. Every ordinary ending shares the filled checkmark. Low
 * battery, the charger and heat use the same symbol in both maps.
 */
#include "Texts/Symbols.h"

namespace tarnel::symbols {

std::string_view symbol(const StartRefusal& refusal) {
    switch (refusal.kind()) {
    case StartRefusal::Kind::batteryTooLow:
        return kBattery25;
    case StartRefusal::Kind::alreadyActive:
        return kClock;
    case StartRefusal::Kind::chargerRequired:
        return kPowerplug;
    case StartRefusal::Kind::tooHot:
        return kThermometerHigh;
    }
    // A kind outside the listed cases gets an empty name; the same holds for end reasons below.
    return {};
}

std::string_view symbol(const EndReason& reason) {
    using Kind = EndReason::Kind;
    switch (reason.kind()) {
    case Kind::lowBattery:
    case Kind::batteryTimeLimit:
        return kBattery25;
    case Kind::chargerDisconnected:
        return kPowerplug;
    case Kind::closedLidTimeLimit:
    case Kind::safetyCapReached:
        return kClockBadgeExclamationmark;
    case Kind::overheating:
        return kThermometerHigh;
    case Kind::stoppedByUser:
    case Kind::timeElapsed:
    case Kind::systemSleep:
    case Kind::appTerminated:
    case Kind::agentsFinished:
        return kCheckmarkCircleFill;
    }
    return {};
}

} // namespace tarnel::symbols
