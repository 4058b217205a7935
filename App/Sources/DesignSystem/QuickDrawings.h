// Qt Quick items that draw what plain QML rectangles cannot in Qt 6.4: rounded rectangles with
// unequal corners, soft shadows and blurred glows, the brand drawings and the design's symbols.
#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tarnel {

// A rounded rectangle whose four corners may differ, filled, or with `strokeWidth` only its
// outline drawn inside its bounds. The platform's continuous corners are drawn as circular ones.
class CornerRect : public QQuickPaintedItem {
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
class DiagonalGradientRect : public QQuickPaintedItem {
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
// clipping layer. Only the drawing's own inputs repaint it: its opacity moves for free, and a new
// colour of the same alpha (a glow moving between palettes) only tints it again.
class SoftShadow : public QQuickPaintedItem {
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
    void paint(QPainter* painter) override;

signals:
    void changed();
    void colorChanged();

private:
    // What the drawing covers, at the alpha the colour gives it (`Format_Alpha8`).
    QImage renderCoverage(qreal ratio) const;
    // The last coverage, kept while its inputs stay the same: a window that lets go of its scene
    // graph on hiding draws the item again on showing, and a new colour tints it again, without
    // blurring it again.
    QImage coverage_;
    qreal coverageRatio_ = 0;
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
class BrandLogoItem : public QQuickPaintedItem {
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
class BrandMarkItem : public QQuickPaintedItem {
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

// A named symbol of the design in one colour: the desktop theme's icon for it when the theme has
// one, otherwise the application's own drawing.
class SymbolIcon : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name MEMBER name_ NOTIFY changed)
    Q_PROPERTY(QColor color MEMBER color_ NOTIFY changed)
    Q_PROPERTY(double pointSize MEMBER pointSize_ NOTIFY changed)
    Q_PROPERTY(int weight MEMBER weight_ NOTIFY changed)
public:
    explicit SymbolIcon(QQuickItem* parent = nullptr);
    void paint(QPainter* painter) override;
    // The freedesktop icon name standing for a designed symbol name, empty when there is none.
    static QString themeName(const QString& symbol);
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
