// Why a session ended, and how it ended: the reason and the instant the end was decided.
#pragma once

#include "Time/Date.h"

#include <optional>

namespace tarnel {

class EndReason {
public:
    enum class Kind {
        lowBattery,
        stoppedByUser,
        timeElapsed,
        systemSleep,
        appTerminated,
        chargerDisconnected,
        batteryTimeLimit,
        closedLidTimeLimit,
        overheating,
        agentsFinished,
        safetyCapReached,
    };

    // `level` is the battery percentage read at the end.
    static constexpr EndReason lowBattery(int level) { return EndReason{Kind::lowBattery, level}; }
    static constexpr EndReason stoppedByUser() { return EndReason{Kind::stoppedByUser}; }
    static constexpr EndReason timeElapsed() { return EndReason{Kind::timeElapsed}; }
    static constexpr EndReason systemSleep() { return EndReason{Kind::systemSleep}; }
    static constexpr EndReason appTerminated() { return EndReason{Kind::appTerminated}; }
    static constexpr EndReason chargerDisconnected() {
        return EndReason{Kind::chargerDisconnected};
    }
    static constexpr EndReason batteryTimeLimit() { return EndReason{Kind::batteryTimeLimit}; }
    static constexpr EndReason closedLidTimeLimit() { return EndReason{Kind::closedLidTimeLimit}; }
    static constexpr EndReason overheating() { return EndReason{Kind::overheating}; }
    static constexpr EndReason agentsFinished() { return EndReason{Kind::agentsFinished}; }
    static constexpr EndReason safetyCapReached() { return EndReason{Kind::safetyCapReached}; }

    constexpr Kind kind() const { return kind_; }
    // Present exactly for `lowBattery`.
    constexpr std::optional<int> level() const { return level_; }

    // False only for the ends the user or the system caused: stopped by the user, system sleep,
    // application quitting.
    constexpr bool notifies() const {
        return kind_ != Kind::stoppedByUser && kind_ != Kind::systemSleep &&
               kind_ != Kind::appTerminated;
    }
    // The ends a guardrail forced.
    constexpr bool isGuardrail() const {
        switch (kind_) {
        case Kind::lowBattery:
        case Kind::chargerDisconnected:
        case Kind::batteryTimeLimit:
        case Kind::closedLidTimeLimit:
        case Kind::overheating:
        case Kind::safetyCapReached:
            return true;
        case Kind::stoppedByUser:
        case Kind::timeElapsed:
        case Kind::systemSleep:
        case Kind::appTerminated:
        case Kind::agentsFinished:
            return false;
        }
        return false;
    }

    bool operator==(const EndReason&) const = default;

private:
    constexpr explicit EndReason(Kind kind, std::optional<int> level = std::nullopt)
        : kind_(kind), level_(level) {}

    Kind kind_;
    std::optional<int> level_;
};

struct SessionEnd {
    EndReason reason;
    // The evaluation instant at which the end was decided, not the planned end.
    Date date;

    bool operator==(const SessionEnd&) const = default;
};

} // namespace tarnel
