// A Qt Quick item that draws itself with a QPainter, as Qt's painted item does, into one image that
// the scene graph shows as it is. Qt's own painted item, under the software renderer, keeps a
// second image of the same size for a texture it never shows: every drawn item of a window held
// twice its pixels for as long as the window lived, the panel's soft shadows and backdrop the most.
#pragma once

#include <QImage>
#include <QPoint>
#include <QQuickItem>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QPainter;

namespace tarnel {

class DrawnItem : public QQuickItem {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit DrawnItem(QQuickItem* parent = nullptr);

    // Draws the item again for the next frame, once it is visible.
    void update();

    // What the item shows: an image and where it lies, in item coordinates. With a `stretch`
    // column (or row) the image is narrower (or shorter) than `rect`: that one column of pixels
    // is stretched over what the image lacks, and the columns on either side of it are shown as
    // they are, as a border image does. Negative for none.
    struct Drawing {
        QImage image;
        QRectF rect;
        QPoint stretch{-1, -1};
    };

protected:
    // The drawing at `ratio` device pixels per unit. By default `paint` on clear, over the item's
    // whole size in device pixels, as Qt's painted item draws.
    virtual Drawing draw(qreal ratio);
    // Paints the item in its own coordinates for the default drawing, with antialiasing where the
    // item asks for it.
    virtual void paint(QPainter* painter);

    QSGNode* updatePaintNode(QSGNode* node, UpdatePaintNodeData* data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;

private:
    bool stale_ = true;
};

} // namespace tarnel
