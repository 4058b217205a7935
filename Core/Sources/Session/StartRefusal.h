// Why a session may not start now, or why closed-lid mode may not be switched on in a running one.
#pragma once

#include <optional>

namespace tarnel {

class StartRefusal {
public:
    enum class Kind { batteryTooLow, alreadyActive, chargerRequired, tooHot };

    static constexpr StartRefusal batteryTooLow(int level) {
        return StartRefusal{Kind::batteryTooLow, level};
    }
    static constexpr StartRefusal alreadyActive() { return StartRefusal{Kind::alreadyActive}; }
    static constexpr StartRefusal chargerRequired() { return StartRefusal{Kind::chargerRequired}; }
    static constexpr StartRefusal tooHot() { return StartRefusal{Kind::tooHot}; }

    constexpr Kind kind() const { return kind_; }
    // The battery percentage; present exactly for `batteryTooLow`.
    constexpr std::optional<int> level() const { return level_; }

    bool operator==(const StartRefusal&) const = default;

private:
    constexpr explicit StartRefusal(Kind kind, std::optional<int> level = std::nullopt)
        : kind_(kind), level_(level) {}

    Kind kind_;
    std::optional<int> level_;
};

} // namespace tarnel
