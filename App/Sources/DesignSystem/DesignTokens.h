// The application's look and motion as plain values: type styles, named colours for the light and
// dark appearance, timing curves, the selection spring, shadow levels, the nested-radius rule and
// the keyboard focus ring.
// The QML singleton `DS` only hands these values to the views.
#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace tarnel::DS {

enum class FontWeight { regular, medium, semibold };
enum class FontDesign { standard, rounded };

struct TypeStyle {
    double pointSize;
    FontWeight weight;
    FontDesign design;
    bool monospacedDigits;
};

namespace Typo {
inline constexpr TypeStyle caption{12, FontWeight::regular, FontDesign::standard, false};
inline constexpr TypeStyle body{13, FontWeight::regular, FontDesign::standard, false};
inline constexpr TypeStyle label{13, FontWeight::medium, FontDesign::standard, false};
inline constexpr TypeStyle title{13, FontWeight::semibold, FontDesign::standard, false};
inline constexpr TypeStyle value{15, FontWeight::medium, FontDesign::rounded, true};
} // namespace Typo

// sRGB components from 0 to 1.
struct Colour {
    double red;
    double green;
    double blue;
    double alpha = 1;

    constexpr Colour withOpacity(double opacity) const {
        return {red, green, blue, alpha * opacity};
    }
    friend constexpr bool operator==(const Colour&, const Colour&) = default;
};

enum class Appearance { light, dark };

// One colour of the catalogue with its two appearance variants.
struct NamedColour {
    std::string_view name;
    Colour light;
    Colour dark;

    constexpr Colour in(Appearance appearance) const {
        return appearance == Appearance::dark ? dark : light;
    }
};

namespace Palette {
// The catalogue; `accent` is "AccentColor". "LabelPrimary" and "LabelTertiary" stand for the
// platform's primary and tertiary foreground colours, which Linux desktops do not name.
inline constexpr NamedColour accent{"AccentColor", {0.16, 0.42, 0.94}, {0.23, 0.51, 0.97}};
inline constexpr NamedColour textSecondary{
    "TextSecondary", {0.0, 0.0, 0.0, 0.55}, {1.0, 1.0, 1.0, 0.55}};
inline constexpr NamedColour statusActive{"StatusActive", {0.16, 0.64, 0.33}, {0.26, 0.78, 0.42}};
inline constexpr NamedColour statusWarning{"StatusWarning", {0.85, 0.50, 0.05}, {1.0, 0.66, 0.2}};
inline constexpr NamedColour surfaceGroup{
    "SurfaceGroup", {0.0, 0.0, 0.0, 0.04}, {1.0, 1.0, 1.0, 0.06}};
inline constexpr NamedColour surfaceControl{
    "SurfaceControl", {0.0, 0.0, 0.0, 0.06}, {1.0, 1.0, 1.0, 0.10}};
inline constexpr NamedColour surfaceControlHover{
    "SurfaceControlHover", {0.0, 0.0, 0.0, 0.10}, {1.0, 1.0, 1.0, 0.15}};
inline constexpr NamedColour surfaceSelected{
    "SurfaceSelected", {1.0, 1.0, 1.0}, {0.39, 0.39, 0.40}};
inline constexpr NamedColour panelBackground{
    "PanelBackground", {0.96, 0.955, 0.945}, {0.13, 0.125, 0.12}};
inline constexpr NamedColour stopActionFill{
    "StopActionFill", {0.80, 0.23, 0.20}, {0.72, 0.20, 0.18}};
inline constexpr NamedColour labelPrimary{
    "LabelPrimary", {0.0, 0.0, 0.0, 0.85}, {1.0, 1.0, 1.0, 0.85}};
inline constexpr NamedColour labelTertiary{
    "LabelTertiary", {0.0, 0.0, 0.0, 0.26}, {1.0, 1.0, 1.0, 0.25}};

inline constexpr std::array catalogue{
    accent,          textSecondary,  statusActive,        statusWarning,
    surfaceGroup,    surfaceControl, surfaceControlHover, surfaceSelected,
    panelBackground, stopActionFill, labelPrimary,        labelTertiary};

// Looks a colour up by its catalogue name; names are exact and case-sensitive.
std::optional<NamedColour> named(std::string_view name);
} // namespace Palette

// A cubic Bézier easing curve through (0, 0), (x1, y1), (x2, y2), (1, 1).
struct TimingCurve {
    double x1;
    double y1;
    double x2;
    double y2;

    // Progress of the animated value at the fraction `time` (0...1) of the duration.
    double valueAt(double time) const;
    friend constexpr bool operator==(const TimingCurve&, const TimingCurve&) = default;
};

// A spring given as the platform designs it: `response` is the period of the undamped spring in
// seconds and `dampingFraction` 1 means critically damped (no overshoot).
struct Spring {
    double response;
    double dampingFraction;
    double blendDuration;

    // Progress from 0 towards 1 after `seconds`.
    double valueAt(double seconds) const;
    // The time after which the spring stays within `tolerance` of its target.
    double settlingDuration(double tolerance = 0.001) const;
    friend constexpr bool operator==(const Spring&, const Spring&) = default;
};

struct Animation {
    enum class Kind { curve, spring };
    Kind kind;
    TimingCurve curve;
    Spring spring;
    double duration; // seconds; for a spring, its settling time
    double delay;    // seconds

    // Progress at `seconds` after the change, delay included.
    double valueAt(double seconds) const;
    friend constexpr bool operator==(const Animation&, const Animation&) = default;
};

namespace Motion {
inline constexpr TimingCurve emphasizedOut{0.22, 1, 0.36, 1};
inline constexpr TimingCurve accelerate{0.4, 0, 1, 1};
// The platform's standard ease-out curve.
inline constexpr TimingCurve standardEaseOut{0, 0, 0.58, 1};
inline constexpr TimingCurve standardEaseInOut{0.42, 0, 0.58, 1};

inline constexpr Spring morphSpring{0.34, 1, 0};

constexpr Animation curve(TimingCurve timing, double duration, double delay = 0) {
    return {Animation::Kind::curve, timing, {}, duration, delay};
}

inline constexpr Animation panelIn = curve(emphasizedOut, 0.22);
inline constexpr Animation panelOut = curve(accelerate, 0.15);
inline constexpr Animation micro = curve(emphasizedOut, 0.15);
// A critically damped spring is within a thousandth of its target after 0.5 s.
inline constexpr double morphSettlingDuration = 0.5;
inline constexpr Animation morph{
    Animation::Kind::spring, {}, morphSpring, morphSettlingDuration, 0};
inline constexpr Animation contentOut = curve(accelerate, 0.10);
inline constexpr Animation contentIn = curve(emphasizedOut, 0.22, 0.14);
inline constexpr Animation reducedFade = curve(standardEaseOut, 0.15);
inline constexpr Animation breath = curve({0.65, 0, 0.35, 1}, 1.6);
// The backdrop's change between idle and active palettes.
inline constexpr Animation backdropChange = curve(standardEaseInOut, 0.6);

Animation resolved(const Animation& animation, bool reduceMotion);

// The panel content swap. Under reduce motion it is a plain fade that runs with the animation of
// the change itself, so it has neither animations of its own nor blur or scaling.
struct ContentTransition {
    bool blursAndScales;
    std::optional<Animation> insertion;
    std::optional<Animation> removal;
};
ContentTransition panelContent(bool reduceMotion);
} // namespace Motion

// One black drop shadow: opacity, blur radius and offset in points, y downwards.
struct Shadow {
    double opacity;
    double blurRadius;
    double offsetX;
    double offsetY;
};

struct ElevationLevel {
    Shadow first;
    Shadow second;
};

namespace Elevation {
inline constexpr ElevationLevel level1{{0.06, 1, 0, 1}, {0.04, 0.5, 0, 0.5}};
inline constexpr ElevationLevel level3{{0.10, 20, 0, 16}, {0.05, 6, 0, 4}};
} // namespace Elevation

namespace Radius {
// The radius of a shape inset evenly inside another, so that both corners stay concentric.
constexpr double nested(double outer, double inset) {
    const double difference = outer - inset;
    return difference > 0 ? difference : 0;
}
} // namespace Radius

// The ring that shows which control holds the keyboard focus: a stroke of the accent colour
// `gap` points outside the control's shape, its corners concentric with the shape's.
namespace FocusRing {
inline constexpr double width = 2;
inline constexpr double gap = 2;
// How far the ring reaches beyond the shape it surrounds.
inline constexpr double reach = gap + width;
} // namespace FocusRing

} // namespace tarnel::DS
