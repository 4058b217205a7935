// The fixed dark palette of the panel card and the colour arithmetic of its animated backdrop:
// gradient stops and glow that move continuously between the idle and the active palette.
#pragma once

#include "DesignSystem/DesignTokens.h"

#include <array>
#include <optional>

namespace tarnel::DS::Immersive {

struct RGB {
    double red;
    double green;
    double blue;

    // Every component moves from this one towards `other` by the unclamped fraction `t`.
    constexpr RGB mixed(const RGB& other, double t) const {
        return {red + t * (other.red - red), green + t * (other.green - green),
                blue + t * (other.blue - blue)};
    }
    constexpr Colour opaque() const { return {red, green, blue, 1}; }
    friend constexpr bool operator==(const RGB&, const RGB&) = default;
};

inline constexpr Colour ivory{0.96, 0.94, 0.90, 1};
inline constexpr Colour ivoryMuted = ivory.withOpacity(0.66);
inline constexpr Colour charcoal{0.11, 0.106, 0.10, 1};
inline constexpr Colour glass{1, 1, 1, 0.12};
inline constexpr Colour glassHover{1, 1, 1, 0.18};
inline constexpr Colour track{1, 1, 1, 0.08};

inline constexpr std::array<RGB, 3> idleGradient{
    {{0.21, 0.20, 0.18}, {0.11, 0.105, 0.10}, {0.06, 0.058, 0.055}}};
inline constexpr std::array<RGB, 3> activeGradient{
    {{0.11, 0.15, 0.22}, {0.05, 0.07, 0.12}, {0.03, 0.035, 0.06}}};
inline constexpr RGB idleHalo{0.96, 0.94, 0.90};
inline constexpr RGB activeHalo{0.184, 0.435, 0.878};

// Sizes of the glow and where it sits beyond the card's top-trailing corner.
inline constexpr double haloDiameter = 220;
inline constexpr double haloBlurRadius = 70;
inline constexpr double haloOffsetX = 40;
inline constexpr double haloOffsetY = -110;

// The progress drawn: the stored one once the backdrop has appeared, the session state before.
constexpr double effectiveProgress(std::optional<double> stored, bool isActive) {
    if (stored) {
        return *stored;
    }
    return isActive ? 1 : 0;
}

constexpr std::array<RGB, 3> gradientStops(double progress) {
    std::array<RGB, 3> stops{};
    for (std::size_t index = 0; index < stops.size(); ++index) {
        stops[index] = idleGradient[index].mixed(activeGradient[index], progress);
    }
    return stops;
}

constexpr RGB haloColour(double progress) {
    return idleHalo.mixed(activeHalo, progress);
}

constexpr double haloOpacity(double progress, bool breathes) {
    const double glowFactor = breathes ? 1.0 : 0.6;
    return (0.1 + 0.45 * progress) * glowFactor;
}

} // namespace tarnel::DS::Immersive
