#include "DesignSystem/DrawnItem.h"

#include <QPainter>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <array>
#include <memory>
#include <utility>

namespace tarnel {

namespace {

// A drawing is made at the device's resolution and lies on its pixels: it is shown pixel for
// pixel. Asked to interpolate, Qt's raster engine draws every image under a window's scale above 1
// through its bilinear path, which spreads each draw over its thread pool: at scale 2 the open
// panel's breathing glow cost two thirds more of a core for the same pixels.
constexpr QSGTexture::Filtering kFiltering = QSGTexture::Nearest;

// The pieces of a stretched drawing share one texture, which the node holding them owns.
class StretchedNode final : public QSGNode {
public:
    explicit StretchedNode(QSGTexture* texture) : texture_(texture) {}

private:
    std::unique_ptr<QSGTexture> texture_;
};

// Along one axis: the spans of the image (start, length) and of the item (start, length) that
// each piece covers: before the stretched pixel, the pixel stretched, after it.
struct Span {
    int from;
    int pixels;
    qreal start;
    qreal length;
};

std::array<Span, 3> spans(int imagePixels, int stretch, qreal start, qreal length, qreal ratio) {
    if (stretch < 0) {
        return {Span{0, imagePixels, start, length}, Span{}, Span{}};
    }
    const int after = imagePixels - stretch - 1;
    const qreal before = stretch / ratio;
    const qreal tail = after / ratio;
    return {Span{0, stretch, start, before},
            Span{stretch, 1, start + before, length - before - tail},
            Span{stretch + 1, after, start + length - tail, tail}};
}

QSGNode* stretchedNode(QQuickWindow& window, const DrawnItem::Drawing& drawing, qreal ratio) {
    const QImage& image = drawing.image;
    const auto columns =
        spans(image.width(), drawing.stretch.x(), drawing.rect.x(), drawing.rect.width(), ratio);
    const auto rows =
        spans(image.height(), drawing.stretch.y(), drawing.rect.y(), drawing.rect.height(), ratio);
    // A stretched middle left clear (a shadow around a hole) draws nothing.
    const bool clearMiddle = drawing.stretch.x() >= 0 && drawing.stretch.y() >= 0 &&
                             qAlpha(image.pixel(drawing.stretch)) == 0;
    QSGTexture* texture =
        window.createTextureFromImage(image, QQuickWindow::TextureHasAlphaChannel);
    auto* node = new StretchedNode(texture);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        for (std::size_t column = 0; column < columns.size(); ++column) {
            const Span& across = columns[column];
            const Span& down = rows[row];
            if (across.pixels <= 0 || down.pixels <= 0 || across.length <= 0 || down.length <= 0 ||
                (clearMiddle && row == 1 && column == 1)) {
                continue;
            }
            QSGImageNode* piece = window.createImageNode();
            piece->setTexture(texture);
            piece->setFiltering(kFiltering);
            piece->setSourceRect(QRectF(across.from, down.from, across.pixels, down.pixels));
            piece->setRect(QRectF(across.start, down.start, across.length, down.length));
            node->appendChildNode(piece);
        }
    }
    return node;
}

} // namespace

DrawnItem::DrawnItem(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents);
}

void DrawnItem::update() {
    stale_ = true;
    QQuickItem::update();
}

DrawnItem::Drawing DrawnItem::draw(qreal ratio) {
    // Sizes as Qt's painted item takes them, so that a drawing lands on the same pixels.
    const QSize size(qRound(width()), qRound(height()));
    const QSize pixels = size * ratio;
    if (pixels.isEmpty()) {
        return {};
    }
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (antialiasing()) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
    }
    painter.scale(qreal(pixels.width()) / size.width(), qreal(pixels.height()) / size.height());
    paint(&painter);
    painter.end();
    return {std::move(image), QRectF(QPointF(0, 0), QSizeF(size))};
}

void DrawnItem::paint(QPainter*) {}

QSGNode* DrawnItem::updatePaintNode(QSGNode* node, UpdatePaintNodeData*) {
    // Qt asks hidden items for their drawing too: the panel's outer shadow, hidden where no
    // compositor shows it, was blurred on every opening. It is drawn once it shows.
    if ((node != nullptr && !stale_) || !isVisible()) {
        return node;
    }
    stale_ = false;
    delete node;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    Drawing drawing = draw(ratio);
    if (drawing.image.isNull() || drawing.rect.isEmpty()) {
        return nullptr;
    }
    if (drawing.stretch.x() >= 0 || drawing.stretch.y() >= 0) {
        return stretchedNode(*window(), drawing, ratio);
    }
    QSGImageNode* image = window()->createImageNode();
    image->setOwnsTexture(true);
    image->setFiltering(kFiltering);
    // The texture takes the image's pixels without a copy, and this item keeps none.
    image->setTexture(window()->createTextureFromImage(std::exchange(drawing.image, QImage()),
                                                       QQuickWindow::TextureHasAlphaChannel));
    image->setRect(drawing.rect);
    return image;
}

void DrawnItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    if (newGeometry.size() != oldGeometry.size()) {
        update();
    }
    QQuickItem::geometryChange(newGeometry, oldGeometry);
}

void DrawnItem::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemDevicePixelRatioHasChanged ||
        (change == ItemVisibleHasChanged && value.boolValue && stale_)) {
        update();
    }
    QQuickItem::itemChange(change, value);
}

} // namespace tarnel
