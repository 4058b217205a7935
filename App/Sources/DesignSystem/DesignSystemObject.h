// The QML singleton `DS`: hands the design tokens, the colours of the current appearance and the
// controls' looks to the views. The token types have QML names, so that a view keeps a token in a
// typed property and qmllint checks each read of it. The appearance and reduce-motion flags are set
// by the application (or a snapshot scene); the values themselves all come from the plain tokens.
#pragma once

#include "DesignSystem/ControlValues.h"
#include "DesignSystem/DesignTokens.h"

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

// One animation: duration and delay in milliseconds and its easing.
class MotionToken : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The design system makes its tokens.")
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(int delay READ delay CONSTANT)
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT)
    Q_PROPERTY(bool isSpring READ isSpring CONSTANT)
public:
    // Keeps its own copy of the animation; the parent owns the object.
    MotionToken(const DS::Animation& animation, QObject* parent);
    // For a spring token this is its settling time, e.g. morph's 500 ms.
    int duration() const;
    int delay() const;
    QEasingCurve easing() const;
    // A spring token's easing follows morph's spring rather than a Bézier curve.
    bool isSpring() const { return animation_.kind == DS::Animation::Kind::spring; }
    // Where the animation stands at `progress` (0 to 1) of its duration, along its easing.
    Q_INVOKABLE double valueAt(double progress) const;
    // Gives C++ the raw token in seconds, with no rounding.
    const DS::Animation& animation() const { return animation_; }

private:
    // A copy, so the token does not depend on the lifetime of the constexpr it came from.
    DS::Animation animation_;
};

// Offers the nine motion tokens as constant QML properties; all nine are created in the
// constructor and owned by this object.
class MotionTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The design system makes its tokens.")
    Q_PROPERTY(tarnel::MotionToken* panelIn MEMBER panelIn CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* panelOut MEMBER panelOut CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* micro MEMBER micro CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* morph MEMBER morph CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* contentOut MEMBER contentOut CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* contentIn MEMBER contentIn CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* reducedFade MEMBER reducedFade CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* breath MEMBER breath CONSTANT)
    Q_PROPERTY(tarnel::MotionToken* backdropChange MEMBER backdropChange CONSTANT)
public:
    explicit MotionTokens(QObject* parent);
    // The reduced fade under reduce motion, otherwise `token` itself.
    Q_INVOKABLE tarnel::MotionToken* resolved(tarnel::MotionToken* token, bool reduceMotion) const;

    // Public raw pointers exposed with MEMBER and CONSTANT. QML is not notified if C++ reassigns
    // one.
    MotionToken* panelIn;
    MotionToken* panelOut;
    MotionToken* micro;
    MotionToken* morph;
    MotionToken* contentOut;
    MotionToken* contentIn;
    MotionToken* reducedFade;
    MotionToken* breath;
    MotionToken* backdropChange;
};

// Offers the type styles as fonts; each read builds a new QFont, and only the weight lookup is
// cached.
class TypoTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The design system makes its tokens.")
    Q_PROPERTY(QFont caption READ caption CONSTANT)
    Q_PROPERTY(QFont body READ body CONSTANT)
    Q_PROPERTY(QFont label READ label CONSTANT)
    Q_PROPERTY(QFont title READ title CONSTANT)
    Q_PROPERTY(QFont value READ value CONSTANT)
public:
    using QObject::QObject;
    // Only the style's size and weight reach the font.
    static QFont font(const DS::TypeStyle& style);
    // The system font at a given size and weight, for the few texts outside the type styles.
    static QFont systemFont(double pixelSize, DS::FontWeight weight);
    // Caption is 12 px regular.
    QFont caption() const { return font(DS::Typo::caption); }
    QFont body() const { return font(DS::Typo::body); }
    QFont label() const { return font(DS::Typo::label); }
    QFont title() const { return font(DS::Typo::title); }
    // Value is 15 px medium.
    QFont value() const { return font(DS::Typo::value); }
};

// The catalogue colours of one appearance.
class PaletteTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The design system makes its tokens.")
    Q_PROPERTY(bool dark READ dark CONSTANT)
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor textSecondary READ textSecondary CONSTANT)
    Q_PROPERTY(QColor statusActive READ statusActive CONSTANT)
    Q_PROPERTY(QColor statusWarning READ statusWarning CONSTANT)
    Q_PROPERTY(QColor surfaceGroup READ surfaceGroup CONSTANT)
    Q_PROPERTY(QColor surfaceControl READ surfaceControl CONSTANT)
    Q_PROPERTY(QColor surfaceControlHover READ surfaceControlHover CONSTANT)
    Q_PROPERTY(QColor surfaceSelected READ surfaceSelected CONSTANT)
    Q_PROPERTY(QColor panelBackground READ panelBackground CONSTANT)
    Q_PROPERTY(QColor stopActionFill READ stopActionFill CONSTANT)
    Q_PROPERTY(QColor labelPrimary READ labelPrimary CONSTANT)
    Q_PROPERTY(QColor labelTertiary READ labelTertiary CONSTANT)
public:
    // The appearance is fixed for the object's life; DesignSystemObject keeps one instance per
    // appearance and swaps between them.
    PaletteTokens(DS::Appearance appearance, QObject* parent);
    bool dark() const { return appearance_ == DS::Appearance::dark; }
    // Each getter returns the catalogue colour's variant for this object's appearance.
    QColor accent() const { return of(DS::Palette::accent); }
    QColor textSecondary() const { return of(DS::Palette::textSecondary); }
    QColor statusActive() const { return of(DS::Palette::statusActive); }
    QColor statusWarning() const { return of(DS::Palette::statusWarning); }
    QColor surfaceGroup() const { return of(DS::Palette::surfaceGroup); }
    QColor surfaceControl() const { return of(DS::Palette::surfaceControl); }
    QColor surfaceControlHover() const { return of(DS::Palette::surfaceControlHover); }
    QColor surfaceSelected() const { return of(DS::Palette::surfaceSelected); }
    QColor panelBackground() const { return of(DS::Palette::panelBackground); }
    QColor stopActionFill() const { return of(DS::Palette::stopActionFill); }
    QColor labelPrimary() const { return of(DS::Palette::labelPrimary); }
    QColor labelTertiary() const { return of(DS::Palette::labelTertiary); }
    // A catalogue colour by name; transparent for an unknown name.
    Q_INVOKABLE QColor named(const QString& name) const;

private:
    // Resolves a catalogue entry for appearance_.
    QColor of(const DS::NamedColour& colour) const;
    DS::Appearance appearance_;
};

// The immersive colours do not depend on the light or dark appearance; the invokables compute
// colours for a given progress.
class ImmersiveTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The design system makes its tokens.")
    Q_PROPERTY(QColor ivory READ ivory CONSTANT)
    Q_PROPERTY(QColor ivoryMuted READ ivoryMuted CONSTANT)
    Q_PROPERTY(QColor charcoal READ charcoal CONSTANT)
    Q_PROPERTY(QColor glass READ glass CONSTANT)
    Q_PROPERTY(QColor glassHover READ glassHover CONSTANT)
    Q_PROPERTY(QColor track READ track CONSTANT)
public:
    using QObject::QObject;
    QColor ivory() const;
    QColor ivoryMuted() const;
    QColor charcoal() const;
    QColor glass() const;
    QColor glassHover() const;
    QColor track() const;
    // Transparent when the index is out of range for the stops at this progress.
    Q_INVOKABLE QColor gradientStop(int index, double progress) const;
    Q_INVOKABLE QColor haloColour(double progress) const;
    Q_INVOKABLE double haloOpacity(double progress, bool breathes) const;
};

// The keyboard focus ring's stroke and its distance from the control's shape, in points; its
// colour is the palette's accent.
class FocusRingTokens : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The design system makes its tokens.")
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double gap READ gap CONSTANT)
    Q_PROPERTY(double reach READ reach CONSTANT)
public:
    using QObject::QObject;
    // 2 points; with the 2-point gap the ring reaches 4 points beyond the shape.
    double width() const { return DS::FocusRing::width; }
    double gap() const { return DS::FocusRing::gap; }
    double reach() const { return DS::FocusRing::reach; }
};

// The `DS` QML singleton. It owns the token objects and the two flags, and exposes the palette,
// which changes with the appearance, next to constant token groups.
class DesignSystemObject : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(DS)
    QML_SINGLETON
    Q_PROPERTY(bool dark READ dark WRITE setDark NOTIFY appearanceChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(tarnel::PaletteTokens* palette READ palette NOTIFY appearanceChanged)
    Q_PROPERTY(tarnel::PaletteTokens* lightPalette MEMBER lightPalette_ CONSTANT)
    Q_PROPERTY(tarnel::PaletteTokens* darkPalette MEMBER darkPalette_ CONSTANT)
    Q_PROPERTY(tarnel::TypoTokens* typo MEMBER typo_ CONSTANT)
    Q_PROPERTY(tarnel::MotionTokens* motion MEMBER motion_ CONSTANT)
    Q_PROPERTY(tarnel::ImmersiveTokens* immersive MEMBER immersive_ CONSTANT)
    Q_PROPERTY(tarnel::FocusRingTokens* focusRing MEMBER focusRing_ CONSTANT)
    Q_PROPERTY(tarnel::ElevationValue level1 READ level1 CONSTANT)
    Q_PROPERTY(tarnel::ElevationValue level3 READ level3 CONSTANT)
public:
    // The parent defaults to null for creation as a QML singleton.
    explicit DesignSystemObject(QObject* parent = nullptr);

    bool dark() const { return dark_; }
    void setDark(bool dark);
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduceMotion);
    // Flips between the two fixed palettes rather than recolouring one, which is why it notifies
    // on appearanceChanged.
    PaletteTokens* palette() const { return dark_ ? darkPalette_ : lightPalette_; }
    Q_INVOKABLE tarnel::PaletteTokens* paletteFor(bool dark) const;
    // Each read rebuilds the shadow maps.
    ElevationValue level1() const;
    ElevationValue level3() const;

    Q_INVOKABLE double nested(double outer, double inset) const;
    // The weight is an int because QML passes it as one; see DS::FontWeight for the order.
    Q_INVOKABLE QFont systemFont(double pixelSize, int weight) const;

    // Looks of the controls; every state the look depends on is an argument, so QML bindings
    // follow each of them.
    Q_INVOKABLE tarnel::ControlLookValue actionButtonLook(tarnel::ActionButtonKinds::Kind kind,
                                                          bool enabled, bool hovered, bool pressed,
                                                          bool reduceMotion, bool dark) const;
    // Needs no enabled or pressed state; those are fixed in the definition.
    Q_INVOKABLE tarnel::ControlLookValue iconButtonLook(bool hovered, bool dark) const;
    Q_INVOKABLE tarnel::ControlLookValue glassIconButtonLook(bool hovered, bool pressed,
                                                             bool reduceMotion) const;
    Q_INVOKABLE tarnel::ControlLookValue cardButtonLook(bool enabled, bool hovered, bool pressed,
                                                        bool reduceMotion) const;
    Q_INVOKABLE tarnel::ControlLookValue panelCTALook(tarnel::PanelCTAKinds::Kind kind,
                                                      bool enabled, bool hovered, bool pressed,
                                                      bool reduceMotion, bool dark) const;
    Q_INVOKABLE tarnel::ControlLookValue stepperHalfLook(bool enabled, bool hovered, bool pressed,
                                                         bool reduceMotion) const;
    Q_INVOKABLE tarnel::ControlLookValue stepButtonLook(bool enabled, bool hovered,
                                                        bool dark) const;
    Q_INVOKABLE tarnel::SegmentLookValue segmentLook(tarnel::SegmentedStyles::Style style,
                                                     bool isSelected, bool isHovered,
                                                     bool dark) const;
    Q_INVOKABLE tarnel::ToggleTileLookValue toggleTileLook(bool isOn, bool isToggleVisible,
                                                           bool dark) const;

signals:
    void appearanceChanged();
    void reduceMotionChanged();

private:
    // Both flags start false: light appearance, full motion.
    bool dark_ = false;
    bool reduceMotion_ = false;
    // Children created in the constructor and never reassigned in this code, so the CONSTANT
    // properties hold.
    PaletteTokens* lightPalette_;
    PaletteTokens* darkPalette_;
    TypoTokens* typo_;
    MotionTokens* motion_;
    ImmersiveTokens* immersive_;
    FocusRingTokens* focusRing_;
};

// Converts a token colour to a QColor, keeping the alpha.
QColor toQColor(const DS::Colour& colour);

} // namespace tarnel
