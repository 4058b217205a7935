#include "DesignSystem/QuickDrawings.h"

#include "DesignSystem/BrandDrawings.h"
#include "DesignSystem/KeptShadowCoverages.h"
#include "DesignSystem/ShadowBlur.h"
#include "DesignSystem/SymbolLookup.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tarnel {

namespace {

// A shadow's blur radius is twice the Gaussian's standard deviation.
constexpr double kSigmaPerBlurRadius = 0.5;
// The fewest pixels of a blur's standard deviation that a shadow's coverage is drawn at: blurred
// over that many, the coverage drawn larger, its pixels interpolated, stays within two colour
// levels of one blurred at the device's resolution (the box passes that stand for the Gaussian
// differ more than that over fewer pixels). Only the backdrop's wide glow is drawn coarser.
constexpr double kBlurPixelsAtLeast = 16;
// How far a blur reaches, in standard deviations: its three box passes reach no further.
constexpr double kBlurReachPerSigma = 4;
// The side of the square a symbol is drawn in, per point of its size.
constexpr double kSymbolSquarePerPoint = 1.5;

QPainterPath toPainterPath(const VectorPath& path) {
    QPainterPath painterPath;
    painterPath.setFillRule(Qt::WindingFill);
    for (const PathElement& element : path) {
        const auto& points = element.points;
        switch (element.kind) {
        case PathElement::Kind::move:
            painterPath.moveTo(points[0].x, points[0].y);
            break;
        case PathElement::Kind::line:
            painterPath.lineTo(points[0].x, points[0].y);
            break;
        case PathElement::Kind::curve:
            painterPath.cubicTo(points[0].x, points[0].y, points[1].x, points[1].y, points[2].x,
                                points[2].y);
            break;
        case PathElement::Kind::close:
            painterPath.closeSubpath();
            break;
        }
    }
    return painterPath;
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double clamped = std::clamp(radius, 0.0, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

template <typename Item>
void connectRepaint(Item* item, void (Item::*signal)()) {
    QObject::connect(item, signal, item, [item] { item->update(); });
}

} // namespace

CornerRect::CornerRect(QQuickItem* parent) : DrawnItem(parent) {
    setAntialiasing(true);
    connectRepaint(this, &CornerRect::changed);
}

void CornerRect::setColor(const QColor& color) {
    if (color_ != color) {
        color_ = color;
        emit changed();
    }
}

QPainterPath CornerRect::shape(double inset) const {
    const double x = inset;
    const double y = inset;
    const double w = std::max(0.0, width() - 2 * inset);
    const double h = std::max(0.0, height() - 2 * inset);
    const double limit = std::min(w, h) / 2;
    const auto r = [limit, inset](double radius) {
        return std::clamp(radius - inset, 0.0, limit);
    };
    const double tl = r(topLeft_);
    const double tr = r(topRight_);
    const double br = r(bottomRight_);
    const double bl = r(bottomLeft_);
    QPainterPath path;
    path.moveTo(x + tl, y);
    path.lineTo(x + w - tr, y);
    path.arcTo(x + w - 2 * tr, y, 2 * tr, 2 * tr, 90, -90);
    path.lineTo(x + w, y + h - br);
    path.arcTo(x + w - 2 * br, y + h - 2 * br, 2 * br, 2 * br, 0, -90);
    path.lineTo(x + bl, y + h);
    path.arcTo(x, y + h - 2 * bl, 2 * bl, 2 * bl, 270, -90);
    path.lineTo(x, y + tl);
    path.arcTo(x, y, 2 * tl, 2 * tl, 180, -90);
    path.closeSubpath();
    return path;
}

bool CornerRect::containsShape(double x, double y) const {
    return shape().contains({x, y});
}

void CornerRect::paint(QPainter* painter) {
    painter->setRenderHint(QPainter::Antialiasing);
    if (strokeWidth_ <= 0) {
        painter->fillPath(shape(), color_);
        return;
    }
    // The pen is centred on the path: half a stroke in, the outline stays inside the bounds.
    painter->strokePath(shape(strokeWidth_ / 2), QPen(color_, strokeWidth_));
}

DiagonalGradientRect::DiagonalGradientRect(QQuickItem* parent) : DrawnItem(parent) {
    setAntialiasing(true);
    connectRepaint(this, &DiagonalGradientRect::changed);
}

void DiagonalGradientRect::paint(QPainter* painter) {
    if (width() <= 0 || height() <= 0 || colors_.isEmpty()) {
        return;
    }
    QLinearGradient gradient(0, 0, width(), height());
    const auto last = colors_.size() - 1;
    for (qsizetype i = 0; i <= last; ++i) {
        gradient.setColorAt(last == 0 ? 0.0 : double(i) / double(last), colors_[i].value<QColor>());
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(roundedRect(QRectF(0, 0, width(), height()), radius_), gradient);
}

SoftShadow::SoftShadow(QQuickItem* parent) : DrawnItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    connect(this, &SoftShadow::changed, this, [this] {
        forget();
        update();
    });
}

void SoftShadow::forget() {
    coverage_ = QImage();
    drawing_ = QImage();
}

void SoftShadow::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    if (color.alpha() != color_.alpha()) {
        coverage_ = QImage();
    }
    drawing_ = QImage();
    color_ = color;
    update();
    emit colorChanged();
}

qreal SoftShadow::coverageScale(qreal ratio) const {
    double sharpest = std::numeric_limits<double>::infinity();
    for (const QVariant& entry : shadows_) {
        sharpest = std::min(sharpest, entry.toMap()["blur"].toDouble() * kSigmaPerBlurRadius);
    }
    // A whole number of device pixels to each coverage pixel: enlarged by a fraction, the
    // interpolated values stray further from the finer blur's.
    return ratio / std::max(1.0, std::floor(ratio * sharpest / kBlurPixelsAtLeast));
}

double SoftShadow::reach(bool horizontal, qreal coverageScale) const {
    double furthest = 0;
    for (const QVariant& entry : shadows_) {
        const QVariantMap shadow = entry.toMap();
        const double offset = std::abs(shadow[horizontal ? "x" : "y"].toDouble());
        furthest = std::max(furthest, offset + kBlurReachPerSigma * kSigmaPerBlurRadius *
                                                   shadow["blur"].toDouble());
    }
    // Interpolating the coverage reaches a coverage pixel further, and a pixel on either side of
    // the stretched one is read with it.
    return margin_ + cornerRadius_ + furthest + 1 / coverageScale + 2;
}

SoftShadow::Plan SoftShadow::plan(qreal ratio) const {
    const qreal scale = coverageScale(ratio);
    // The device pixels the item covers, as a drawing of its size at its origin lies.
    const QSize whole(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (clipRect_.isValid()) {
        // A clipped drawing keeps what the clip shows, out to whole device pixels.
        const QRectF shown = QRectF(0, 0, width(), height()).intersected(clipRect_);
        const QRect pixels(
            QPoint(int(std::floor(shown.left() * ratio)), int(std::floor(shown.top() * ratio))),
            QPoint(int(std::ceil(shown.right() * ratio)) - 1,
                   int(std::ceil(shown.bottom() * ratio)) - 1));
        return {QSizeF(width(), height()), pixels, {-1, -1}, scale};
    }
    // Along an axis longer than the changing ends need, a shorter drawing whose far end lies on
    // the pixel grid (the coverage's too) as the item's own would.
    const qreal step = ratio / scale;
    const auto shortened = [&](int pixels, double reachUnits) {
        const int end = int(std::ceil(reachUnits * ratio));
        const int least = 2 * end + 1;
        const int removed =
            pixels - least >= step ? int(step * std::floor((pixels - least) / step)) : 0;
        return std::pair{removed, removed > 0 ? end : -1};
    };
    const auto [removedX, stretchX] = shortened(whole.width(), reach(true, scale));
    const auto [removedY, stretchY] = shortened(whole.height(), reach(false, scale));
    return {QSizeF(width() - removedX / ratio, height() - removedY / ratio),
            QRect(0, 0, whole.width() - removedX, whole.height() - removedY),
            {stretchX, stretchY},
            scale};
}

QImage SoftShadow::blurredCoverage(QSizeF size, qreal scale) const {
    const QSize pixels(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
    // Coverage alone, one byte a pixel: the colour comes when it is drawn.
    QImage result(pixels, QImage::Format_Alpha8);
    result.fill(0);
    const QRectF frame(margin_, margin_, size.width() - 2 * margin_, size.height() - 2 * margin_);
    for (const QVariant& entry : shadows_) {
        const QVariantMap shadow = entry.toMap();
        QImage layer(pixels, QImage::Format_Alpha8);
        layer.fill(0);
        QPainter shapePainter(&layer);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.scale(scale, scale);
        const QRectF shape = frame.adjusted(shapeInset_, shapeInset_, -shapeInset_, -shapeInset_)
                                 .translated(shadow["x"].toDouble(), shadow["y"].toDouble());
        QColor alpha(Qt::black);
        alpha.setAlphaF(float(color_.alphaF() * shadow["opacity"].toDouble()));
        shapePainter.fillPath(roundedRect(shape, cornerRadius_ - shapeInset_), alpha);
        shapePainter.end();
        gaussianBlur(layer, shadow["blur"].toDouble() * kSigmaPerBlurRadius * scale);
        if (shadows_.size() == 1) {
            result = std::move(layer);
        } else {
            QPainter combine(&result);
            combine.drawImage(0, 0, layer);
        }
    }
    return result;
}

QImage SoftShadow::sharedCoverage(QSizeF size, qreal scale) const {
    KeptShadowCoverages::Inputs inputs{
        shadows_, color_.alphaF(), margin_, cornerRadius_, shapeInset_, size, scale};
    if (QImage kept = KeptShadowCoverages::shared().find(inputs); !kept.isNull()) {
        return kept;
    }
    QImage coverage = blurredCoverage(size, scale);
    KeptShadowCoverages::shared().keep(std::move(inputs), coverage);
    return coverage;
}

void SoftShadow::erase(QPainter& painter, QSizeF size) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    if (punchOut_) {
        painter.fillPath(roundedRect(QRectF(margin_, margin_, size.width() - 2 * margin_,
                                            size.height() - 2 * margin_),
                                     cornerRadius_),
                         Qt::black);
    }
    if (clipRect_.isValid()) {
        // Composition only touches what is filled, so what lies outside is filled and erased.
        QPainterPath outside = roundedRect(clipRect_, clipRadius_);
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(QRectF(QPointF(0, 0), size).united(clipRect_));
        painter.fillPath(outside, Qt::black);
    }
}

DrawnItem::Drawing SoftShadow::draw(qreal ratio) {
    if (width() <= 0 || height() <= 0) {
        return {};
    }
    const Plan planned = plan(ratio);
    if (planned.pixels.isEmpty()) {
        return {};
    }
    const qreal scale = planned.coverageScale;
    if (coverage_.isNull() || coveragePlan_.size != planned.size ||
        coveragePlan_.coverageScale != scale) {
        coverage_ = sharedCoverage(planned.size, scale);
        coveragePlan_ = planned;
        drawing_ = QImage();
    }
    if (drawing_.isNull() || drawingPlan_ != planned) {
        // Tinted while small; the premultiplied colour then enlarges as the coverage would.
        QImage tinted = coverage_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter tint(&tinted);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), QColor(color_.red(), color_.green(), color_.blue()));
        tint.end();
        QImage result(planned.pixels.size(), QImage::Format_ARGB32_Premultiplied);
        result.fill(Qt::transparent);
        QPainter painter(&result);
        painter.translate(-planned.pixels.topLeft());
        painter.scale(ratio, ratio);
        // A blur spread over several coverage pixels is smooth between them: drawn larger, it
        // looks as one blurred at the device's own resolution.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, tinted.width() / scale, tinted.height() / scale), tinted);
        // The sharp edges at the device's resolution, however coarse the blur.
        erase(painter, planned.size);
        painter.end();
        drawing_ = std::move(result);
        drawingPlan_ = planned;
    }
    const QRectF shown(
        QPointF(planned.pixels.topLeft()) / ratio,
        QSizeF(planned.pixels.size()) / ratio +
            QSizeF(width() - planned.size.width(), height() - planned.size.height()));
    return {drawing_, shown, planned.stretch};
}

BrandLogoItem::BrandLogoItem(QQuickItem* parent) : DrawnItem(parent) {
    setAntialiasing(true);
    connectRepaint(this, &BrandLogoItem::changed);
}

void BrandLogoItem::paint(QPainter* painter) {
    const Placement placement = BrandLogo::fitting({0, 0, width(), height()});
    static const QPainterPath shared = toPainterPath(BrandLogo::path());
    QTransform transform;
    transform.translate(placement.dx, placement.dy);
    transform.scale(placement.scale, placement.scale);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(transform.map(shared), color_);
}

BrandMarkItem::BrandMarkItem(QQuickItem* parent) : DrawnItem(parent) {
    setAntialiasing(true);
    connectRepaint(this, &BrandMarkItem::changed);
}

void BrandMarkItem::paint(QPainter* painter) {
    const QPainterPath mark = toPainterPath(BrandMark::path(width()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(0, (height() - BrandMark::height(width())) / 2);
    painter->fillPath(mark, color_);
}

ApplicationIconItem::ApplicationIconItem(QQuickItem* parent) : DrawnItem(parent) {
    setAntialiasing(true);
}

void ApplicationIconItem::paint(QPainter* painter) {
    QSvgRenderer icon(QStringLiteral(":/Tarnel/tarnel.svg"));
    icon.render(painter, QRectF(0, 0, width(), height()));
}

SymbolIcon::SymbolIcon(QQuickItem* parent) : DrawnItem(parent) {
    setAntialiasing(true);
    connectRepaint(this, &SymbolIcon::changed);
}

QImage SymbolIcon::glyph(int pixels) const {
    QImage image = symbolDrawing(name_, weight_, pixels);
    // Symbols are drawn black on clear; white parts are holes (a check mark in a filled circle),
    // so darkness becomes coverage before the colour is put on.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int coverage = std::max(0, qAlpha(line[x]) - qRed(line[x]));
            line[x] = qRgba(0, 0, 0, coverage);
        }
    }
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), color_);
    return image;
}

void SymbolIcon::paint(QPainter* painter) {
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A symbol set at a point size spans more than that size (a 14-point laptop is about 20
    // pixels wide), and the icons of a theme keep a margin inside their square; an item made to
    // the point size itself keeps the smaller square.
    const double side = std::min({pointSize_ * kSymbolSquarePerPoint, width(), height()});
    if (side < 1) {
        return;
    }
    const QRectF target((width() - side) / 2, (height() - side) / 2, side, side);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(target, glyph(int(std::ceil(side * ratio))));
}

} // namespace tarnel
