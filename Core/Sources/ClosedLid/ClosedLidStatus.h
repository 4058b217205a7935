// Closed-lid readiness as one summary shown to the user, with what forbids closed-lid mode right
// now when power or heat does.
#pragma once

#include "ClosedLid/HelperStatus.h"

#include <optional>

namespace tarnel {

// Names what blocks closed-lid mode. The private constructor means instances come only from the
// three factories, which is how a level stays present for batteryTooLow alone.
class ClosedLidBlocker {
public:
    enum class Kind { batteryTooLow, chargerRequired, tooHot };

    // e.g. batteryTooLow(15) gives kind batteryTooLow and level 15; the other two factories leave
    // the level empty.
    static constexpr ClosedLidBlocker batteryTooLow(int level) {
        return ClosedLidBlocker{Kind::batteryTooLow, level};
    }
    static constexpr ClosedLidBlocker chargerRequired() {
        return ClosedLidBlocker{Kind::chargerRequired};
    }
    static constexpr ClosedLidBlocker tooHot() { return ClosedLidBlocker{Kind::tooHot}; }

    // The accessors are constexpr, so a blocker or status built from the factories can be
    // inspected at compile time.
    constexpr Kind kind() const { return kind_; }
    // The battery percentage; present exactly for `batteryTooLow`.
    constexpr std::optional<int> level() const { return level_; }

    // Compares kind and level, so two batteryTooLow blockers at different levels differ.
    bool operator==(const ClosedLidBlocker&) const = default;

private:
    // The level defaults to empty, so chargerRequired and tooHot pass only their kind.
    constexpr explicit ClosedLidBlocker(Kind kind, std::optional<int> level = std::nullopt)
        : kind_(kind), level_(level) {}

    Kind kind_;
    std::optional<int> level_;
};

// A summary state with at most one payload. The factories pair the reason with unsupported and the
// blocker with blocked, and the private constructor rules out any other pairing.
class ClosedLidStatus {
public:
    enum class Kind {
        unsupported,
        blocked,
        notConfigured,
        awaitingApproval,
        helperFailed,
        off,
        ready,
        verifying,
        canCloseLid,
    };

    static constexpr ClosedLidStatus unsupported(ClosedLidUnsupportedReason reason) {
        return ClosedLidStatus{Kind::unsupported, reason, std::nullopt};
    }
    static constexpr ClosedLidStatus blocked(ClosedLidBlocker blocker) {
        return ClosedLidStatus{Kind::blocked, std::nullopt, blocker};
    }
    static constexpr ClosedLidStatus notConfigured() {
        return ClosedLidStatus{Kind::notConfigured};
    }
    static constexpr ClosedLidStatus awaitingApproval() {
        return ClosedLidStatus{Kind::awaitingApproval};
    }
    static constexpr ClosedLidStatus helperFailed() { return ClosedLidStatus{Kind::helperFailed}; }
    static constexpr ClosedLidStatus off() { return ClosedLidStatus{Kind::off}; }
    static constexpr ClosedLidStatus ready() { return ClosedLidStatus{Kind::ready}; }
    static constexpr ClosedLidStatus verifying() { return ClosedLidStatus{Kind::verifying}; }
    static constexpr ClosedLidStatus canCloseLid() { return ClosedLidStatus{Kind::canCloseLid}; }

    constexpr Kind kind() const { return kind_; }
    // Present exactly for `unsupported`.
    constexpr std::optional<ClosedLidUnsupportedReason> unsupportedReason() const {
        return reason_;
    }
    // Present exactly for `blocked`.
    constexpr std::optional<ClosedLidBlocker> blocker() const { return blocker_; }

    // Defaulted equality compares the kind and both payloads, so blocked(tooHot()) differs from
    // blocked(chargerRequired()).
    bool operator==(const ClosedLidStatus&) const = default;

private:
    // Both payloads default to empty, so the payload-free factories pass the kind alone.
    constexpr explicit ClosedLidStatus(
        Kind kind, std::optional<ClosedLidUnsupportedReason> reason = std::nullopt,
        std::optional<ClosedLidBlocker> blocker = std::nullopt)
        : kind_(kind), reason_(reason), blocker_(blocker) {}

    Kind kind_;
    std::optional<ClosedLidUnsupportedReason> reason_;
    std::optional<ClosedLidBlocker> blocker_;
};

} // namespace tarnel
