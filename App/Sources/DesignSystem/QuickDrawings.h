// Qt Quick items that draw what plain QML rectangles cannot in Qt 6.4: rounded rectangles with
// unequal corners, soft shadows and blurred glows, the brand drawings and the named symbols.
#pragma once

#include "DesignSystem/DrawnItem.h"

#include <QColor>
#include <QImage>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

// The drawn items name their base in full: Qt's QML type registrar knows a base class by the name
// written here, and left unqualified it would tell the QML tools of no base at all.

// A rounded rectangle whose four corners may differ, filled, or with `strokeWidth` only its
// outline drawn inside its bounds. The platform's continuous corners are drawn as circular ones.
class CornerRect : public tarnel::DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER color_ WRITE setColor NOTIFY changed)
    Q_PROPERTY(double topLeftRadius MEMBER topLeft_ NOTIFY changed)
    Q_PROPERTY(double topRightRadius MEMBER topRight_ NOTIFY changed)
    Q_PROPERTY(double bottomRightRadius MEMBER bottomRight_ NOTIFY changed)
    Q_PROPERTY(double bottomLeftRadius MEMBER bottomLeft_ NOTIFY changed)
    // 0 fills the shape.
    Q_PROPERTY(double strokeWidth MEMBER strokeWidth_ NOTIFY changed)
public:
    explicit CornerRect(QQuickItem* parent = nullptr);
    void setColor(const QColor& color);
    void paint(QPainter* painter) override;
    // Whether `point` (item coordinates) lies inside the rounded shape, for hit testing.
    Q_INVOKABLE bool containsShape(double x, double y) const;

signals:
    void changed();

private:
    // The shape inset by `inset` on every side, its corners concentric with the item's.
    QPainterPath shape(double inset = 0) const;
    QColor color_;
    double topLeft_ = 0;
    double topRight_ = 0;
    double bottomRight_ = 0;
    double bottomLeft_ = 0;
    double strokeWidth_ = 0;
};

// A rounded rectangle filled with a linear gradient from its top-left to its bottom-right corner
// through evenly spaced colours; its rounded edge is drawn smooth, so that what lies inside it
// needs no rounded clip.
class DiagonalGradientRect : public tarnel::DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList colors MEMBER colors_ NOTIFY changed)
    Q_PROPERTY(double radius MEMBER radius_ NOTIFY changed)
public:
    explicit DiagonalGradientRect(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QVariantList colors_;
    double radius_ = 0;
};

// Blurred black copies of a rounded rectangle (a shadow level, or one glow), drawn in an item
// that reaches `margin` beyond the shape's frame on every side. With `punchOut`, nothing is drawn
// inside the shape itself; with a valid `clipRect` (item coordinates, corners of `clipRadius`),
// nothing outside that one, so that a glow stays inside the rounded card it lights without a
// clipping layer, and only that part of the item is kept. Only the drawing's own inputs draw it
// again: its opacity moves for free, a new colour of the same alpha (a glow moving between
// palettes) only tints the same blur again, and a long shadow that grows (the panel's, as its
// content changes) keeps its drawing, whose middle is stretched.
class SoftShadow : public tarnel::DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList shadows MEMBER shadows_ NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double margin MEMBER margin_ NOTIFY changed)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY changed)
    Q_PROPERTY(double shapeInset MEMBER shapeInset_ NOTIFY changed)
    Q_PROPERTY(bool punchOut MEMBER punchOut_ NOTIFY changed)
    Q_PROPERTY(QRectF clipRect MEMBER clipRect_ NOTIFY changed)
    Q_PROPERTY(double clipRadius MEMBER clipRadius_ NOTIFY changed)
public:
    explicit SoftShadow(QQuickItem* parent = nullptr);
    QColor color() const { return color_; }
    void setColor(const QColor& color);

    // What the item shows at `ratio` device pixels per unit, premultiplied.
    Drawing draw(qreal ratio) override;

signals:
    void changed();
    void colorChanged();

private:
    // What is drawn for the item: the size drawn (the item's, or a smaller one whose middle
    // column and row stand for the item's longer middle) and the device pixels of it kept.
    struct Plan {
        QSizeF size;
        QRect pixels;
        QPoint stretch{-1, -1};
        qreal coverageScale = 0;
        bool operator==(const Plan&) const = default;
    };
    Plan plan(qreal ratio) const;
    // Where, in units from either end of an axis, the drawing still changes along that axis: the
    // margin, the corner, the copies' offsets and how far their blur reaches.
    double reach(bool horizontal, qreal coverageScale) const;
    // What the blurred copies cover over `size`, at the alpha the colour gives them
    // (`Format_Alpha8`) and `scale` pixels per unit, before the punch and the clip.
    QImage blurredCoverage(QSizeF size, qreal scale) const;
    // The same, kept for every item with the same inputs and after them: the panel's outer
    // shadow, made again with each new window of the panel, is the same for any panel size.
    QImage sharedCoverage(QSizeF size, qreal scale) const;
    // How many pixels per unit the blur needs at `ratio`: fewer than the device's where every copy
    // is blurred over many of them, as the blur itself hides the coarser grid.
    qreal coverageScale(qreal ratio) const;
    // Takes away what the punch and the clip leave out of a drawing of `size`.
    void erase(QPainter& painter, QSizeF size) const;
    void forget();

    // The last coverage and drawing, kept while their inputs stay the same: a new colour tints
    // the coverage again without blurring it again, and a new length of a stretched drawing
    // changes neither.
    QImage coverage_;
    Plan coveragePlan_;
    QImage drawing_;
    Plan drawingPlan_;
    QVariantList shadows_;
    QColor color_ = Qt::black;
    double margin_ = 0;
    double cornerRadius_ = 0;
    double shapeInset_ = 0;
    bool punchOut_ = false;
    QRectF clipRect_;
    double clipRadius_ = 0;
};

// The wordmark fitted into the item, in one colour.
class BrandLogoItem : public tarnel::DrawnItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandLogo)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
public:
    explicit BrandLogoItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor color_ = Qt::black;
};

// The brand mark at the item's width, vertically centred, in one colour.
class BrandMarkItem : public tarnel::DrawnItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(BrandMark)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
public:
    explicit BrandMarkItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;

signals:
    void changed();

private:
    QColor color_ = Qt::black;
};

// The application's icon, drawn from its SVG at the window's pixels. Qt Quick's Image would
// share a texture of the scene graph's, which its software renderer takes back as the window goes
// but before the window's items let go of it: the icon's 64 kB were never freed.
class ApplicationIconItem : public tarnel::DrawnItem {
    Q_OBJECT
    QML_NAMED_ELEMENT(ApplicationIcon)
public:
    explicit ApplicationIconItem(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
};

// A named symbol in one colour: the desktop theme's icon for it when the theme has
// one, otherwise the application's own drawing.
class SymbolIcon : public tarnel::DrawnItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER name_ NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
    Q_PROPERTY(double pointSize MEMBER pointSize_ NOTIFY changed)
    Q_PROPERTY(int weight MEMBER weight_ NOTIFY changed)
public:
    explicit SymbolIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    // The symbol drawn in its colour on clear, `pixels` square; all clear when it has no drawing.
    QImage glyph(int pixels) const;

signals:
    void changed();

private:
    QString name_;
    QColor color_ = Qt::black;
    double pointSize_ = 13;
    int weight_ = 1;
};

} // namespace tarnel
