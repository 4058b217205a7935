// The closed-lid helper daemon as the session engine sees it: impossible here (and why), not
// installed, awaiting approval, failed, or ready.
#pragma once

#include <optional>

namespace tarnel {

// `noServiceManager`: systemd, which starts the helper, is not on the system bus.
enum class ClosedLidUnsupportedReason { noBuiltInDisplay, unsignedBuild, noServiceManager };

class HelperStatus {
public:
    enum class Kind { unsupported, notInstalled, awaitingApproval, failed, ready };

    static constexpr HelperStatus unsupported(ClosedLidUnsupportedReason reason) {
        return HelperStatus{Kind::unsupported, reason};
    }
    static constexpr HelperStatus notInstalled() { return HelperStatus{Kind::notInstalled}; }
    static constexpr HelperStatus awaitingApproval() {
        return HelperStatus{Kind::awaitingApproval};
    }
    static constexpr HelperStatus failed() { return HelperStatus{Kind::failed}; }
    static constexpr HelperStatus ready() { return HelperStatus{Kind::ready}; }

    constexpr Kind kind() const { return kind_; }
    // Present exactly for `unsupported`.
    constexpr std::optional<ClosedLidUnsupportedReason> unsupportedReason() const {
        return reason_;
    }
    constexpr bool isReady() const { return kind_ == Kind::ready; }

    bool operator==(const HelperStatus&) const = default;

private:
    constexpr explicit HelperStatus(Kind kind,
                                    std::optional<ClosedLidUnsupportedReason> reason = std::nullopt)
        : kind_(kind), reason_(reason) {}

    Kind kind_;
    std::optional<ClosedLidUnsupportedReason> reason_;
};

} // namespace tarnel
