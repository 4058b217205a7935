/*
 * Decides each control's look from its kind and a ControlState, expressed as colour roles with
 * opacities rather than concrete colours. resolve() later turns a role into a colour for an
 * appearance. Pressed and hovered count only while the control is enabled, except where a look
 * reads state.hovered directly. Press scales shrink only while actively pressed and fall back to 1
 * under reduceMotion.
 */
#include "DesignSystem/ControlLooks.h"

#include "DesignSystem/ImmersivePalette.h"

namespace tarnel::DS {

namespace {

constexpr double kActionPressedOverlay = 0.14;
constexpr double kActionHoverOverlay = 0.07;
constexpr double kActionPressScale = 0.97;
constexpr double kGlassIconPressScale = 0.94;
constexpr double kCardPressedOverlay = 0.16;
constexpr double kCardDisabledOpacity = 0.35;
constexpr double kCTAPressedOverlay = 0.14;
constexpr double kCTAHoverOverlay = 0.06;
constexpr double kCTAPressScale = 0.985;
constexpr double kStepperHalfPressScale = 0.96;
constexpr double kStepperHalfDisabledOpacity = 0.30;
constexpr double kStandardSegmentHeight = 32;
constexpr double kCardSegmentHeight = 36;
constexpr double kCardSegmentFontSize = 12;
constexpr double kStandardTitleMinimumScale = 0.85;

// These gates make a disabled control ignore pointer state, so it never shows a press overlay or
// shrinks.
bool activelyPressed(ControlState state) {
    return state.enabled && state.pressed;
}
bool activelyHovered(ControlState state) {
    return state.enabled && state.hovered;
}

double pressScale(ControlState state, double pressedScale) {
    return activelyPressed(state) && !state.reduceMotion ? pressedScale : 1;
}

} // namespace

Colour resolve(ColourUse use, Appearance appearance) {
    // Palette roles vary with the appearance; the immersive roles return the same colour in every
    // appearance.
    const auto colour = [appearance](ColourRole role) -> Colour {
        switch (role) {
        case ColourRole::clear:
            return {0, 0, 0, 0};
        case ColourRole::white:
            return {1, 1, 1, 1};
        case ColourRole::accent:
            return Palette::accent.in(appearance);
        case ColourRole::labelPrimary:
            return Palette::labelPrimary.in(appearance);
        case ColourRole::labelTertiary:
            return Palette::labelTertiary.in(appearance);
        case ColourRole::textSecondary:
            return Palette::textSecondary.in(appearance);
        case ColourRole::surfaceControl:
            return Palette::surfaceControl.in(appearance);
        case ColourRole::surfaceControlHover:
            return Palette::surfaceControlHover.in(appearance);
        case ColourRole::surfaceSelected:
            return Palette::surfaceSelected.in(appearance);
        case ColourRole::stopActionFill:
            return Palette::stopActionFill.in(appearance);
        case ColourRole::ivory:
            return Immersive::ivory;
        case ColourRole::ivoryMuted:
            return Immersive::ivoryMuted;
        case ColourRole::charcoal:
            return Immersive::charcoal;
        case ColourRole::glass:
            return Immersive::glass;
        case ColourRole::glassHover:
            return Immersive::glassHover;
        case ColourRole::track:
            return Immersive::track;
        }
        // This is reached only by a value outside the listed roles, which gets transparent black.
        return {0, 0, 0, 0};
    };
    // The use's opacity is applied last, to whichever colour the role resolved to.
    return colour(use.role).withOpacity(use.opacity);
}

ControlLook actionButtonLook(ActionButtonKind kind, ControlState state) {
    const bool hovered = activelyHovered(state);
    // A press happens under the pointer: the fill stays the hovered one even where the platform
    // stops reporting hover during the press.
    const bool hoverFill = hovered || activelyPressed(state);
    // These defaults are the disabled look for primary and secondary buttons. The scale is already
    // 1 when disabled because pressScale checks enabled.
    ControlLook look{{ColourRole::surfaceControl},
                     {ColourRole::textSecondary},
                     0,
                     pressScale(state, kActionPressScale)};
    if (state.enabled) {
        switch (kind) {
        case ActionButtonKind::primary:
            look.fill = {ColourRole::accent};
            look.foreground = {ColourRole::white};
            break;
        case ActionButtonKind::secondary:
            look.fill = {hoverFill ? ColourRole::surfaceControlHover : ColourRole::surfaceControl};
            look.foreground = {ColourRole::labelPrimary};
            break;
        case ActionButtonKind::tertiary:
            look.fill = {hoverFill ? ColourRole::surfaceControl : ColourRole::clear};
            look.foreground = {hoverFill ? ColourRole::labelPrimary : ColourRole::textSecondary};
            break;
        }
    } else if (kind == ActionButtonKind::tertiary) {
        // A disabled tertiary button stays unfilled instead of taking the surfaceControl default.
        look.fill = {ColourRole::clear};
    }
    // A press overrides hover. A tertiary button gets no hover overlay, because its hover already
    // changes its fill and foreground, but it still gets the 0.14 press overlay.
    if (activelyPressed(state)) {
        look.overlayOpacity = kActionPressedOverlay;
    } else if (hovered && kind != ActionButtonKind::tertiary) {
        look.overlayOpacity = kActionHoverOverlay;
    }
    return look;
}

ControlLook iconButtonLook(ControlState state) {
    // This reads state.hovered without the enabled gate, so enabled and pressed do not change the
    // look, and it has no overlay and no scale.
    const bool hovered = state.hovered;
    return {{hovered ? ColourRole::surfaceControl : ColourRole::clear},
            {hovered ? ColourRole::labelPrimary : ColourRole::textSecondary},
            0,
            1};
}

ControlLook glassIconButtonLook(ControlState state) {
    // Hover is again read without the enabled gate, but the 0.94 press scale still needs the
    // control to be enabled.
    return {{state.hovered ? ColourRole::glassHover : ColourRole::glass},
            {ColourRole::ivory},
            0,
            pressScale(state, kGlassIconPressScale)};
}

ControlLook cardButtonLook(ControlState state) {
    // Disabling keeps the glass fill and dims only the ivory foreground, to 0.35 opacity.
    return {{activelyHovered(state) ? ColourRole::glassHover : ColourRole::glass},
            {ColourRole::ivory, state.enabled ? 1 : kCardDisabledOpacity},
            activelyPressed(state) ? kCardPressedOverlay : 0,
            pressScale(state, kActionPressScale)};
}

ControlLook panelCTALook(PanelCTAKind kind, ControlState state) {
    // Disabled, both kinds fall back to surfaceControl and textSecondary. Enabled, start uses
    // accent on white and stop uses stopActionFill on ivory. Hover adds 0.06 black and a press
    // adds 0.14.
    ControlLook look{{ColourRole::surfaceControl},
                     {ColourRole::textSecondary},
                     0,
                     pressScale(state, kCTAPressScale)};
    if (state.enabled) {
        look.fill = {kind == PanelCTAKind::start ? ColourRole::accent : ColourRole::stopActionFill};
        look.foreground = {kind == PanelCTAKind::start ? ColourRole::white : ColourRole::ivory};
    }
    if (activelyPressed(state)) {
        look.overlayOpacity = kCTAPressedOverlay;
    } else if (activelyHovered(state)) {
        look.overlayOpacity = kCTAHoverOverlay;
    }
    return look;
}

ControlLook stepperHalfLook(ControlState state) {
    // This works like the card button, but with a 0.30 disabled foreground, a 0.96 press scale and
    // no overlay.
    return {{activelyHovered(state) ? ColourRole::glassHover : ColourRole::glass},
            {ColourRole::ivory, state.enabled ? 1 : kStepperHalfDisabledOpacity},
            0,
            pressScale(state, kStepperHalfPressScale)};
}

ControlLook stepButtonLook(ControlState state) {
    // The step button never scales or overlays; disabling only switches the label to
    // labelTertiary.
    return {{activelyHovered(state) ? ColourRole::surfaceControlHover : ColourRole::surfaceControl},
            {state.enabled ? ColourRole::labelPrimary : ColourRole::labelTertiary},
            0,
            1};
}

SegmentLook segmentLook(SegmentedStyle style, bool isSelected, bool isHovered) {
    // A standard title uses the label font, can shrink to 85% before truncating, and is primary
    // when either selected or hovered.
    if (style == SegmentedStyle::standard) {
        const ColourRole title =
            isSelected || isHovered ? ColourRole::labelPrimary : ColourRole::textSecondary;
        return {{title},
                Typo::label.weight,
                Typo::label.pointSize,
                {ColourRole::surfaceSelected},
                {ColourRole::surfaceControl},
                kStandardSegmentHeight,
                kSegmentInset,
                kStandardTitleMinimumScale,
                true};
    }
    // Selected wins over hovered. The card title margin is 4 + 10 = 14, and the title neither
    // shrinks nor truncates.
    const ColourRole title = isSelected  ? ColourRole::charcoal
                             : isHovered ? ColourRole::ivory
                                         : ColourRole::ivoryMuted;
    return {{title},
            isSelected ? FontWeight::semibold : FontWeight::medium,
            kCardSegmentFontSize,
            {ColourRole::ivory},
            {ColourRole::track},
            kCardSegmentHeight,
            kSegmentInset + kSegmentCardTextPadding,
            1,
            false};
}

ToggleTileLook toggleTileLook(bool isOn, bool isToggleVisible) {
    // The tile lights only when both flags hold, so an on state behind a hidden switch still draws
    // ivory on glass.
    const bool lit = isOn && isToggleVisible;
    return {{lit ? ColourRole::white : ColourRole::ivory},
            {lit ? ColourRole::accent : ColourRole::glass}};
}

} // namespace tarnel::DS
