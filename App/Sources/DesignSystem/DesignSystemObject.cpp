/*
 * Turns the plain design tokens into Qt values for QML. Colours become QColor, type styles become
 * system fonts with a weight the family really has, animations become millisecond timings and
 * QEasingCurves, and shadow levels become lists of maps. DesignSystemObject creates one child
 * object per token group, parented to itself so Qt deletes them with it. Its dark flag only
 * chooses which of the two fixed palettes `palette` returns. Each control-look method maps the QML
 * enum to the DS kind, builds the control state from its arguments, asks DS for the look and
 * resolves its colours for the requested appearance.
 */
#include "DesignSystem/DesignSystemObject.h"

#include "DesignSystem/ControlLooks.h"
#include "DesignSystem/ImmersivePalette.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QPointF>
#include <cmath>
#include <optional>
#include <utility>

namespace tarnel {

namespace {

// Token durations and delays are in seconds, while QML animations take whole milliseconds.
constexpr double kMillisecondsPerSecond = 1000;

// Custom easing for spring tokens. QEasingCurve hands over progress from 0 to 1, and scaling by
// morph's 0.5 s duration turns it into seconds for Animation::valueAt, so progress 0.5 asks the
// spring at 0.25 s and progress 1 gives exactly 1. A custom easing is a plain function pointer
// with no captures, so it reads the morph token directly and every spring token eases along
// morph's spring.
double morphEasing(qreal progress) {
    return DS::Motion::morph.valueAt(progress * DS::Motion::morph.duration);
}

// The trailing return covers values outside the enum, such as an int from QML cast by
// DesignSystemObject::systemFont.
QFont::Weight qtWeight(DS::FontWeight weight) {
    switch (weight) {
    case DS::FontWeight::regular:
        return QFont::Normal;
    case DS::FontWeight::medium:
        return QFont::Medium;
    case DS::FontWeight::semibold:
        return QFont::DemiBold;
    }
    return QFont::Normal;
}

// The weight of the face `font`'s family has for `requested`, or of the nearest heavier one.
int heavierFaceWeight(const QFont& font, int requested) {
    // QFontInfo reports the family the font really resolved to, so the styles listed belong to an
    // installed face.
    const QString family = QFontInfo(font).family();
    std::optional<int> heavier;
    // Italic faces are skipped because the weight is wanted for upright text. Example: requested
    // 500 with faces 400, 600 and 700 gives 600; with only 400 it gives 500.
    for (const QString& style : QFontDatabase::styles(family)) {
        if (QFontDatabase::italic(family, style)) {
            continue;
        }
        const int weight = QFontDatabase::weight(family, style);
        if (weight == requested) {
            return requested;
        }
        // Keeps the lightest face that is still heavier than the request.
        if (weight > requested && (!heavier || weight < *heavier)) {
            heavier = weight;
        }
    }
    // With no heavier face the request goes back unchanged and Qt's own matching decides.
    return heavier.value_or(requested);
}

// A weight the family has no face for is matched to the nearest face, which for medium is
// usually the regular one: the text would lose its weight. The nearest heavier face keeps it.
// Each answer is kept for the family asked for: finding the face the family resolves to asks the
// font configuration, and every text of a window that opens reads a type style.
int availableWeight(const QFont& font, int requested) {
    // Regular and lighter weights are returned unchanged and never cached or searched.
    if (requested <= QFont::Normal) {
        return requested;
    }
    // Shared by every call for the life of the process. The key is the requested family name, not
    // the resolved one.
    static QHash<std::pair<QString, int>, int> known;
    const std::pair key{font.family(), requested};
    if (const auto found = known.constFind(key); found != known.constEnd()) {
        return *found;
    }
    const int weight = heavierFaceWeight(font, requested);
    // Misses are cached too, so a family is asked about each weight at most once.
    known.insert(key, weight);
    return weight;
}

DS::Appearance appearanceFor(bool dark) {
    return dark ? DS::Appearance::dark : DS::Appearance::light;
}

// Field order is enabled, hovered, pressed, reduceMotion; callers pass fixed values for states a
// control lacks.
DS::ControlState stateOf(bool enabled, bool hovered, bool pressed, bool reduceMotion) {
    return {enabled, hovered, pressed, reduceMotion};
}

// Only the two colours depend on the appearance; overlay opacity and scale are copied as they are.
ControlLookValue valueOf(const DS::ControlLook& look, DS::Appearance appearance) {
    return {.fill = toQColor(DS::resolve(look.fill, appearance)),
            .foreground = toQColor(DS::resolve(look.foreground, appearance)),
            .overlay = look.overlayOpacity,
            .scale = look.scale};
}

// Each level yields two maps, first shadow then second, with the keys opacity, blur, x and y that
// QML reads.
ElevationValue elevation(const DS::ElevationLevel& level) {
    ElevationValue value;
    for (const DS::Shadow& shadow : {level.first, level.second}) {
        value.shadows.append(QVariantMap{{"opacity", shadow.opacity},
                                         {"blur", shadow.blurRadius},
                                         {"x", shadow.offsetX},
                                         {"y", shadow.offsetY}});
    }
    return value;
}

// Secondary and any value outside the enum both draw as secondary.
DS::ActionButtonKind drawnKind(ActionButtonKinds::Kind kind) {
    switch (kind) {
    case ActionButtonKinds::Primary:
        return DS::ActionButtonKind::primary;
    case ActionButtonKinds::Tertiary:
        return DS::ActionButtonKind::tertiary;
    case ActionButtonKinds::Secondary:
        break;
    }
    return DS::ActionButtonKind::secondary;
}

// Any kind other than Stop draws as start.
DS::PanelCTAKind drawnKind(PanelCTAKinds::Kind kind) {
    return kind == PanelCTAKinds::Stop ? DS::PanelCTAKind::stop : DS::PanelCTAKind::start;
}

// Any style other than Card draws as standard.
DS::SegmentedStyle drawnStyle(SegmentedStyles::Style style) {
    return style == SegmentedStyles::Card ? DS::SegmentedStyle::card : DS::SegmentedStyle::standard;
}

} // namespace

// QColor::fromRgbF takes floats, so the double components are narrowed.
QColor toQColor(const DS::Colour& colour) {
    return QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue),
                            float(colour.alpha));
}

MotionToken::MotionToken(const DS::Animation& animation, QObject* parent)
    : QObject(parent), animation_(animation) {}

// Rounded to the nearest millisecond, e.g. panelIn's 0.22 s gives 220.
int MotionToken::duration() const {
    return int(std::lround(animation_.duration * kMillisecondsPerSecond));
}

// E.g. contentIn's 0.14 s delay gives 140.
int MotionToken::delay() const {
    return int(std::lround(animation_.delay * kMillisecondsPerSecond));
}

// A curve token becomes one cubic segment from the implicit (0, 0) to (1, 1), with the token's two
// control points between them.
QEasingCurve MotionToken::easing() const {
    if (isSpring()) {
        QEasingCurve curve;
        curve.setCustomType(morphEasing);
        return curve;
    }
    QEasingCurve curve(QEasingCurve::BezierSpline);
    const DS::TimingCurve& timing = animation_.curve;
    curve.addCubicBezierSegment(QPointF(timing.x1, timing.y1), QPointF(timing.x2, timing.y2),
                                QPointF(1, 1));
    return curve;
}

// Each token is a child of this object and is deleted with it.
MotionTokens::MotionTokens(QObject* parent)
    : QObject(parent), panelIn(new MotionToken(DS::Motion::panelIn, this)),
      panelOut(new MotionToken(DS::Motion::panelOut, this)),
      micro(new MotionToken(DS::Motion::micro, this)),
      morph(new MotionToken(DS::Motion::morph, this)),
      contentOut(new MotionToken(DS::Motion::contentOut, this)),
      contentIn(new MotionToken(DS::Motion::contentIn, this)),
      reducedFade(new MotionToken(DS::Motion::reducedFade, this)),
      breath(new MotionToken(DS::Motion::breath, this)),
      backdropChange(new MotionToken(DS::Motion::backdropChange, this)) {}

// Progress outside 0 to 1 is clamped first, and a fresh easing curve is built on each call.
double MotionToken::valueAt(double progress) const {
    return easing().valueForProgress(std::clamp(progress, 0.0, 1.0));
}

// Under reduce motion any token, whichever is passed, is replaced by reducedFade.
MotionToken* MotionTokens::resolved(MotionToken* token, bool reduceMotion) const {
    return reduceMotion ? reducedFade : token;
}

// The style's pointSize is used as a pixel size, e.g. body's 13 gives a 13 px font.
QFont TypoTokens::font(const DS::TypeStyle& style) {
    QFont font = systemFont(style.pointSize, style.weight);
    // Linux desktops have no rounded system face; the UI font stands in for it.
    return font;
}

// Starts from the desktop's general font so the family follows the platform. The size is rounded
// half away from zero, so 12.5 gives 13 px. The weight passes through availableWeight, so medium
// in a family with only 400 and 600 faces becomes 600.
QFont TypoTokens::systemFont(double pixelSize, DS::FontWeight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(int(std::lround(pixelSize)));
    font.setWeight(QFont::Weight(availableWeight(font, qtWeight(weight))));
    return font;
}

PaletteTokens::PaletteTokens(DS::Appearance appearance, QObject* parent)
    : QObject(parent), appearance_(appearance) {}

// The name is matched exactly, so "accentcolor" is unknown and gives transparent.
QColor PaletteTokens::named(const QString& name) const {
    const auto colour = DS::Palette::named(name.toStdString());
    return colour ? of(*colour) : QColor(Qt::transparent);
}

// Chooses the variant for this object's appearance, which is fixed at construction.
QColor PaletteTokens::of(const DS::NamedColour& colour) const {
    return toQColor(colour.in(appearance_));
}

QColor ImmersiveTokens::ivory() const {
    return toQColor(DS::Immersive::ivory);
}
QColor ImmersiveTokens::ivoryMuted() const {
    return toQColor(DS::Immersive::ivoryMuted);
}
QColor ImmersiveTokens::charcoal() const {
    return toQColor(DS::Immersive::charcoal);
}
QColor ImmersiveTokens::glass() const {
    return toQColor(DS::Immersive::glass);
}
QColor ImmersiveTokens::glassHover() const {
    return toQColor(DS::Immersive::glassHover);
}
QColor ImmersiveTokens::track() const {
    return toQColor(DS::Immersive::track);
}

// An index outside the stops for this progress gives transparent; each stop is drawn in its opaque
// form.
QColor ImmersiveTokens::gradientStop(int index, double progress) const {
    const auto stops = DS::Immersive::gradientStops(progress);
    if (index < 0 || index >= int(stops.size())) {
        return Qt::transparent;
    }
    return toQColor(stops[std::size_t(index)].opaque());
}

QColor ImmersiveTokens::haloColour(double progress) const {
    return toQColor(DS::Immersive::haloColour(progress).opaque());
}

double ImmersiveTokens::haloOpacity(double progress, bool breathes) const {
    return DS::Immersive::haloOpacity(progress, breathes);
}

// dark_ and reduceMotion_ start false, so `palette` is the light one until setDark(true).
DesignSystemObject::DesignSystemObject(QObject* parent)
    : QObject(parent), lightPalette_(new PaletteTokens(DS::Appearance::light, this)),
      darkPalette_(new PaletteTokens(DS::Appearance::dark, this)), typo_(new TypoTokens(this)),
      motion_(new MotionTokens(this)), immersive_(new ImmersiveTokens(this)),
      focusRing_(new FocusRingTokens(this)) {}

// Emits only on a real change, so bindings are not re-evaluated for nothing. `palette` shares this
// signal, so QML rereads it when the appearance flips.
void DesignSystemObject::setDark(bool dark) {
    if (dark_ != dark) {
        dark_ = dark;
        emit appearanceChanged();
    }
}

// Only stored and announced here; the look methods take reduce motion as their own argument.
void DesignSystemObject::setReduceMotion(bool reduceMotion) {
    if (reduceMotion_ != reduceMotion) {
        reduceMotion_ = reduceMotion;
        emit reduceMotionChanged();
    }
}

// Gives a view a palette for a fixed appearance, whatever dark_ is.
PaletteTokens* DesignSystemObject::paletteFor(bool dark) const {
    return dark ? darkPalette_ : lightPalette_;
}

ElevationValue DesignSystemObject::level1() const {
    return elevation(DS::Elevation::level1);
}
ElevationValue DesignSystemObject::level3() const {
    return elevation(DS::Elevation::level3);
}

// E.g. outer 12 and inset 4 give 8; an inset at or beyond the outer radius gives 0.
double DesignSystemObject::nested(double outer, double inset) const {
    return DS::Radius::nested(outer, inset);
}

// The int is cast straight to FontWeight: 0 regular, 1 medium, 2 semibold; any other value reaches
// qtWeight's fallback to Normal.
QFont DesignSystemObject::systemFont(double pixelSize, int weight) const {
    return TypoTokens::systemFont(pixelSize, static_cast<DS::FontWeight>(weight));
}

// The `dark` argument, not dark_, chooses the appearance, so a control can be drawn in either one.
ControlLookValue DesignSystemObject::actionButtonLook(ActionButtonKinds::Kind kind, bool enabled,
                                                      bool hovered, bool pressed, bool reduceMotion,
                                                      bool dark) const {
    return valueOf(
        DS::actionButtonLook(drawnKind(kind), stateOf(enabled, hovered, pressed, reduceMotion)),
        appearanceFor(dark));
}

// An icon button is always treated as enabled, unpressed and without reduced motion.
ControlLookValue DesignSystemObject::iconButtonLook(bool hovered, bool dark) const {
    return valueOf(DS::iconButtonLook(stateOf(true, hovered, false, false)), appearanceFor(dark));
}

// Glass icon buttons are always resolved in the dark appearance.
ControlLookValue DesignSystemObject::glassIconButtonLook(bool hovered, bool pressed,
                                                         bool reduceMotion) const {
    return valueOf(DS::glassIconButtonLook(stateOf(true, hovered, pressed, reduceMotion)),
                   DS::Appearance::dark);
}

// Card buttons are always resolved in the dark appearance.
ControlLookValue DesignSystemObject::cardButtonLook(bool enabled, bool hovered, bool pressed,
                                                    bool reduceMotion) const {
    return valueOf(DS::cardButtonLook(stateOf(enabled, hovered, pressed, reduceMotion)),
                   DS::Appearance::dark);
}

ControlLookValue DesignSystemObject::panelCTALook(PanelCTAKinds::Kind kind, bool enabled,
                                                  bool hovered, bool pressed, bool reduceMotion,
                                                  bool dark) const {
    return valueOf(
        DS::panelCTALook(drawnKind(kind), stateOf(enabled, hovered, pressed, reduceMotion)),
        appearanceFor(dark));
}

// Stepper halves are always resolved in the dark appearance.
ControlLookValue DesignSystemObject::stepperHalfLook(bool enabled, bool hovered, bool pressed,
                                                     bool reduceMotion) const {
    return valueOf(DS::stepperHalfLook(stateOf(enabled, hovered, pressed, reduceMotion)),
                   DS::Appearance::dark);
}

// A step button is always treated as unpressed, with no reduced motion.
ControlLookValue DesignSystemObject::stepButtonLook(bool enabled, bool hovered, bool dark) const {
    return valueOf(DS::stepButtonLook(stateOf(enabled, hovered, false, false)),
                   appearanceFor(dark));
}

SegmentLookValue DesignSystemObject::segmentLook(SegmentedStyles::Style style, bool isSelected,
                                                 bool isHovered, bool dark) const {
    // The segment's font goes through systemFont, so it gets the same heavier-face fallback as the
    // type styles.
    const DS::SegmentLook look = DS::segmentLook(drawnStyle(style), isSelected, isHovered);
    const DS::Appearance appearance = appearanceFor(dark);
    return {.title = toQColor(DS::resolve(look.title, appearance)),
            .font = TypoTokens::systemFont(look.fontSize, look.weight),
            .pill = toQColor(DS::resolve(look.pill, appearance)),
            .track = toQColor(DS::resolve(look.track, appearance)),
            .minimumHeight = look.minimumHeight,
            .titleMargin = look.titleMargin,
            .minimumTitleScale = look.minimumTitleScale,
            .titleTruncates = look.titleTruncates};
}

ToggleTileLookValue DesignSystemObject::toggleTileLook(bool isOn, bool isToggleVisible,
                                                       bool dark) const {
    const DS::ToggleTileLook look = DS::toggleTileLook(isOn, isToggleVisible);
    const DS::Appearance appearance = appearanceFor(dark);
    // Only the symbol and circle colours vary with the appearance.
    return {.symbol = toQColor(DS::resolve(look.symbol, appearance)),
            .circle = toQColor(DS::resolve(look.circle, appearance))};
}

} // namespace tarnel
