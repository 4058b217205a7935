// What each control of the kit looks like in each state: fills, foregrounds, overlays and press
// scale as colour roles, decided here once so the QML only draws what it is told.
#pragma once

#include "DesignSystem/DesignTokens.h"

namespace tarnel::DS {

enum class ColourRole {
    clear,
    white,
    accent,
    labelPrimary,
    labelTertiary,
    textSecondary,
    surfaceControl,
    surfaceControlHover,
    surfaceSelected,
    stopActionFill,
    ivory,
    ivoryMuted,
    charcoal,
    glass,
    glassHover,
    track,
};

struct ColourUse {
    ColourRole role;
    double opacity = 1;
    friend constexpr bool operator==(const ColourUse&, const ColourUse&) = default;
};

Colour resolve(ColourUse use, Appearance appearance);

struct ControlState {
    bool enabled = true;
    bool hovered = false;
    bool pressed = false;
    bool reduceMotion = false;
};

struct ControlLook {
    ColourUse fill;
    ColourUse foreground;
    double overlayOpacity; // black drawn over the fill
    double scale;
    friend constexpr bool operator==(const ControlLook&, const ControlLook&) = default;
};

enum class ActionButtonKind { primary, secondary, tertiary };
enum class PanelCTAKind { start, stop };

inline constexpr double kActionButtonMinimumHeight = 36;
inline constexpr double kActionButtonCompactMinimumHeight = 32;

ControlLook actionButtonLook(ActionButtonKind kind, ControlState state);
ControlLook iconButtonLook(ControlState state);
ControlLook glassIconButtonLook(ControlState state);
ControlLook cardButtonLook(ControlState state);
ControlLook panelCTALook(PanelCTAKind kind, ControlState state);
ControlLook stepperHalfLook(ControlState state);
ControlLook stepButtonLook(ControlState state);

enum class SegmentedStyle { standard, card };

struct SegmentLook {
    ColourUse title;
    FontWeight weight;
    double fontSize;
    ColourUse pill;
    ColourUse track;
    double minimumHeight;
    double titleMargin;
    double minimumTitleScale; // 1 when the title never shrinks
    bool titleTruncates;
    friend constexpr bool operator==(const SegmentLook&, const SegmentLook&) = default;
};

inline constexpr double kSegmentTrackRadius = 12;
inline constexpr double kSegmentInset = 4;
inline constexpr double kSegmentCardTextPadding = 10;

SegmentLook segmentLook(SegmentedStyle style, bool isSelected, bool isHovered);

struct ToggleTileLook {
    ColourUse symbol;
    ColourUse circle;
    friend constexpr bool operator==(const ToggleTileLook&, const ToggleTileLook&) = default;
};

// A row whose switch is hidden never lights its tile, whatever the bound state.
ToggleTileLook toggleTileLook(bool isOn, bool isToggleVisible);

} // namespace tarnel::DS
