/*
 * Evaluates the motion tokens numerically and looks up the colour catalogue. A cubic Bézier easing
 * is solved for the curve parameter at a given time, then read off as progress. A spring's
 * closed-form step response gives its progress in seconds. Animation::valueAt subtracts the delay
 * and dispatches to one of the two.
 */
#include "DesignSystem/DesignTokens.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tarnel::DS {

namespace {

// Newton usually converges within these steps; if not, bisection takes over.
constexpr int kNewtonSteps = 8;
constexpr int kBisectionSteps = 40;
// Tolerance on x, in the curve's 0 to 1 units.
constexpr double kSolveEpsilon = 1e-7;

// One coordinate of a cubic Bézier with end points 0 and 1, in Bernstein form.
double bezierCoordinate(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

// The derivative with respect to t, used as Newton's slope.
double bezierSlope(double t, double p1, double p2) {
    const double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

// The curve parameter whose x is `x`: Newton first, bisection when the slope is too flat.
double parameterForX(const TimingCurve& curve, double x) {
    // Starting at t = x is exact for a linear curve and close for mild ones.
    double t = x;
    for (int step = 0; step < kNewtonSteps; ++step) {
        const double error = bezierCoordinate(t, curve.x1, curve.x2) - x;
        if (std::abs(error) < kSolveEpsilon) {
            return t;
        }
        const double slope = bezierSlope(t, curve.x1, curve.x2);
        // A flat slope would make the Newton step divide by nearly zero.
        if (std::abs(slope) < kSolveEpsilon) {
            break;
        }
        t -= error / slope;
    }
    // Restarts from x and halves [0, 1]; this assumes x(t) rises with t. After 40 halvings the
    // interval is 2^-40 wide.
    double low = 0;
    double high = 1;
    t = x;
    for (int step = 0; step < kBisectionSteps; ++step) {
        const double value = bezierCoordinate(t, curve.x1, curve.x2);
        if (std::abs(value - x) < kSolveEpsilon) {
            break;
        }
        (value < x ? low : high) = t;
        t = (low + high) / 2;
    }
    return t;
}

double angularFrequency(const Spring& spring) {
    // E.g. morph's 0.34 s response gives about 18.5 rad/s.
    return 2 * std::numbers::pi / spring.response;
}

} // namespace

// A linear scan of the catalogue that returns a copy of the entry.
std::optional<NamedColour> Palette::named(std::string_view name) {
    const auto* found =
        std::find_if(catalogue.begin(), catalogue.end(),
                     [name](const NamedColour& entry) { return entry.name == name; });
    if (found == catalogue.end()) {
        return std::nullopt;
    }
    return *found;
}

double TimingCurve::valueAt(double time) const {
    if (time <= 0) {
        return 0;
    }
    if (time >= 1) {
        return 1;
    }
    return bezierCoordinate(parameterForX(*this, time), y1, y2);
}

// For morph, with ζ = 1 and ω ≈ 18.48 at 0.5 s: (1 + 9.24)·e^-9.24 ≈ 0.001, so the value is within
// a thousandth of 1.
double Spring::valueAt(double seconds) const {
    if (seconds <= 0) {
        return 0;
    }
    const double omega = angularFrequency(*this);
    const double zeta = dampingFraction;
    if (zeta >= 1) {
        // Critically damped (over-damped springs are treated alike; no token has one).
        return 1 - (1 + omega * seconds) * std::exp(-omega * seconds);
    }
    // The underdamped case oscillates at the damped frequency inside a decaying envelope.
    const double damped = omega * std::sqrt(1 - zeta * zeta);
    const double envelope = std::exp(-zeta * omega * seconds);
    return 1 - envelope * (std::cos(damped * seconds) +
                           zeta * omega / damped * std::sin(damped * seconds));
}

// Scans 0 to 10 s in 1 ms steps and keeps the last moment outside the tolerance plus one step, so
// a late overshoot counts. A spring that never settles gives about 10 s.
double Spring::settlingDuration(double tolerance) const {
    constexpr double kStep = 0.001;
    constexpr double kLongest = 10;
    double settled = 0;
    for (double seconds = 0; seconds < kLongest; seconds += kStep) {
        if (std::abs(1 - valueAt(seconds)) > tolerance) {
            settled = seconds + kStep;
        }
    }
    return settled;
}

double Animation::valueAt(double seconds) const {
    // The delay is subtracted first, so the value stays 0 until it has passed.
    const double running = seconds - delay;
    if (running <= 0) {
        return 0;
    }
    if (kind == Kind::spring) {
        // Forcing 1 at the settling time makes a spring end exactly on its target.
        return running >= duration ? 1 : spring.valueAt(running);
    }
    return curve.valueAt(running / duration);
}

// Any animation becomes reducedFade under reduce motion.
Animation Motion::resolved(const Animation& animation, bool reduceMotion) {
    return reduceMotion ? reducedFade : animation;
}

// Under reduce motion the swap has no blur or scale and no animations of its own.
Motion::ContentTransition Motion::panelContent(bool reduceMotion) {
    if (reduceMotion) {
        return {false, std::nullopt, std::nullopt};
    }
    return {true, contentIn, contentOut};
}

} // namespace tarnel::DS
