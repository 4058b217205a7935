// The values the design system's components take from their owners and the looks `DS` hands to
// the components, typed so that qmllint checks each read inside a component and each write by its
// owner.
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

// How a text of digit cells changes (`DigitCellText.transition`): replaced outright, cross-faded,
// or with its digits rolling down or up.
namespace DigitTransition {
Q_NAMESPACE
QML_ELEMENT

enum Value { None, CrossFade, CountingDown, CountingUp };
Q_ENUM_NS(Value)

} // namespace DigitTransition

// The kinds of the action buttons (`ActionButton.kind`), of the panel's call-to-action button
// (`PanelCTAButton.kind`) and the styles of the segmented pickers (`SegmentedPicker.style`), as
// their owners name them and `DS` draws them.
namespace ActionButtonKinds {
Q_NAMESPACE
QML_ELEMENT

enum Kind { Primary, Secondary, Tertiary };
Q_ENUM_NS(Kind)

} // namespace ActionButtonKinds

namespace PanelCTAKinds {
Q_NAMESPACE
QML_ELEMENT

enum Kind { Start, Stop };
Q_ENUM_NS(Kind)

} // namespace PanelCTAKinds

namespace SegmentedStyles {
Q_NAMESPACE
QML_ELEMENT

enum Style { Standard, Card };
Q_ENUM_NS(Style)

} // namespace SegmentedStyles

// An elevation of the design system (`DS.level1`, `DS.level3`): the shadows drawn under a surface
// raised that far, each a map of its "opacity", "blur" and offset "x" and "y", as `SoftShadow`
// draws them.
struct ElevationValue {
    Q_GADGET
    QML_VALUE_TYPE(elevation)
    Q_PROPERTY(QVariantList shadows MEMBER shadows)

public:
    QVariantList shadows;

    bool operator==(const ElevationValue&) const = default;
};

// A toggle row's status line: a spinner or a symbol, then the text. An empty text shows no line.
struct SubtitleValue {
    Q_GADGET
    QML_VALUE_TYPE(subtitleValue)
    Q_PROPERTY(QString text MEMBER text)
    // Empty for a line without a symbol.
    Q_PROPERTY(QString systemImage MEMBER systemImage)
    // Unset: the secondary text colour.
    Q_PROPERTY(QColor tint MEMBER tint)
    Q_PROPERTY(bool isTinted READ isTinted)
    Q_PROPERTY(bool isEmphasized MEMBER isEmphasized)
    Q_PROPERTY(bool showsProgress MEMBER showsProgress)

public:
    QString text;
    QString systemImage;
    QColor tint;
    bool isEmphasized = false;
    bool showsProgress = false;

    bool isTinted() const;

    bool operator==(const SubtitleValue&) const = default;
};

// A control's colours and press scale in one state (`DS.actionButtonLook` and the like).
struct ControlLookValue {
    Q_GADGET
    QML_VALUE_TYPE(controlLook)
    Q_PROPERTY(QColor fill MEMBER fill)
    Q_PROPERTY(QColor foreground MEMBER foreground)
    // The opacity of the black drawn over the fill.
    Q_PROPERTY(double overlay MEMBER overlay)
    Q_PROPERTY(double scale MEMBER scale)

public:
    QColor fill;
    QColor foreground;
    double overlay = 0;
    double scale = 1;

    bool operator==(const ControlLookValue&) const = default;
};

// One segment of a segmented control and its track (`DS.segmentLook`).
struct SegmentLookValue {
    Q_GADGET
    QML_VALUE_TYPE(segmentLook)
    Q_PROPERTY(QColor title MEMBER title)
    Q_PROPERTY(QFont font MEMBER font)
    Q_PROPERTY(QColor pill MEMBER pill)
    Q_PROPERTY(QColor track MEMBER track)
    Q_PROPERTY(double minimumHeight MEMBER minimumHeight)
    Q_PROPERTY(double titleMargin MEMBER titleMargin)
    // 1 when the title never shrinks.
    Q_PROPERTY(double minimumTitleScale MEMBER minimumTitleScale)
    Q_PROPERTY(bool titleTruncates MEMBER titleTruncates)

public:
    QColor title;
    QFont font;
    QColor pill;
    QColor track;
    double minimumHeight = 0;
    double titleMargin = 0;
    double minimumTitleScale = 1;
    bool titleTruncates = false;

    bool operator==(const SegmentLookValue&) const = default;
};

// A toggle row's symbol tile (`DS.toggleTileLook`).
struct ToggleTileLookValue {
    Q_GADGET
    QML_VALUE_TYPE(toggleTileLook)
    Q_PROPERTY(QColor symbol MEMBER symbol)
    Q_PROPERTY(QColor circle MEMBER circle)

public:
    QColor symbol;
    QColor circle;

    bool operator==(const ToggleTileLookValue&) const = default;
};

} // namespace tarnel
