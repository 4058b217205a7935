#include "DesignSystem/QuickDrawings.h"

#include "DesignSystem/BrandDrawings.h"
#include "DesignSystem/ShadowBlur.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>
#include <cmath>

namespace tarnel {

namespace {

// Blur radii of the design are read as twice the Gaussian's standard deviation.
constexpr double kSigmaPerBlurRadius = 0.5;
// The side of the square a symbol is drawn in, per point of its size.
constexpr double kSymbolSquarePerPoint = 1.5;
constexpr double kSymbolStrokeByWeight[] = {1.0, 1.2, 1.4};
const char* const kSymbolFolder = ":/qt-project.org/imports/Tarnel/DesignSystem/Symbols/";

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

CornerRect::CornerRect(QQuickItem* parent) : QQuickPaintedItem(parent) {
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

DiagonalGradientRect::DiagonalGradientRect(QQuickItem* parent) : QQuickPaintedItem(parent) {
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

SoftShadow::SoftShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    const auto redraw = [this] {
        coverage_ = QImage();
        update();
    };
    connect(this, &SoftShadow::changed, this, redraw);
    connect(this, &QQuickItem::widthChanged, this, redraw);
    connect(this, &QQuickItem::heightChanged, this, redraw);
}

void SoftShadow::setColor(const QColor& color) {
    if (color == color_) {
        return;
    }
    if (color.alpha() != color_.alpha()) {
        coverage_ = QImage();
    }
    color_ = color;
    update();
    emit colorChanged();
}

QImage SoftShadow::renderCoverage(qreal ratio) const {
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    // Coverage alone, one byte a pixel: the colour comes when it is drawn.
    QImage result(pixels, QImage::Format_Alpha8);
    result.fill(0);
    const QRectF frame(margin_, margin_, width() - 2 * margin_, height() - 2 * margin_);
    for (const QVariant& entry : shadows_) {
        const QVariantMap shadow = entry.toMap();
        QImage layer(pixels, QImage::Format_Alpha8);
        layer.fill(0);
        QPainter shapePainter(&layer);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.scale(ratio, ratio);
        const QRectF shape = frame.adjusted(shapeInset_, shapeInset_, -shapeInset_, -shapeInset_)
                                 .translated(shadow["x"].toDouble(), shadow["y"].toDouble());
        QColor alpha(Qt::black);
        alpha.setAlphaF(float(color_.alphaF() * shadow["opacity"].toDouble()));
        shapePainter.fillPath(roundedRect(shape, cornerRadius_ - shapeInset_), alpha);
        shapePainter.end();
        gaussianBlur(layer, shadow["blur"].toDouble() * kSigmaPerBlurRadius * ratio);
        if (shadows_.size() == 1) {
            result = std::move(layer);
        } else {
            QPainter combine(&result);
            combine.drawImage(0, 0, layer);
        }
    }
    if (punchOut_) {
        QPainter punch(&result);
        punch.setRenderHint(QPainter::Antialiasing);
        punch.scale(ratio, ratio);
        punch.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        punch.fillPath(roundedRect(frame, cornerRadius_), Qt::black);
    }
    if (clipRect_.isValid()) {
        // Composition only touches what is filled, so what lies outside is filled and erased.
        QPainterPath outside = roundedRect(clipRect_, clipRadius_);
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(QRectF(0, 0, width(), height()).united(clipRect_));
        QPainter erase(&result);
        erase.setRenderHint(QPainter::Antialiasing);
        erase.scale(ratio, ratio);
        erase.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        erase.fillPath(outside, Qt::black);
    }
    return result;
}

void SoftShadow::paint(QPainter* painter) {
    if (width() <= 0 || height() <= 0) {
        return;
    }
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    if (coverage_.isNull() || coverageRatio_ != ratio) {
        coverage_ = renderCoverage(ratio);
        coverageRatio_ = ratio;
    }
    const QRectF whole(0, 0, width(), height());
    painter->drawImage(whole, coverage_);
    // The item's own image holds only the coverage: tinting it keeps each pixel's alpha.
    painter->setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter->fillRect(whole, QColor(color_.red(), color_.green(), color_.blue()));
}

BrandLogoItem::BrandLogoItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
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

BrandMarkItem::BrandMarkItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connectRepaint(this, &BrandMarkItem::changed);
}

void BrandMarkItem::paint(QPainter* painter) {
    const QPainterPath mark = toPainterPath(BrandMark::path(width()));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(0, (height() - BrandMark::height(width())) / 2);
    painter->fillPath(mark, color_);
}

SymbolIcon::SymbolIcon(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connectRepaint(this, &SymbolIcon::changed);
}

QString SymbolIcon::themeName(const QString& symbol) {
    static const QHash<QString, QString> names{
        {"minus", "list-remove-symbolic"},
        {"plus", "list-add-symbolic"},
        {"xmark", "window-close-symbolic"},
        {"gearshape", "emblem-system-symbolic"},
        {"checkmark.circle.fill", "emblem-ok-symbolic"},
        {"info.circle", "dialog-information-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"display", "video-display-symbolic"},
        {"laptopcomputer", "computer-laptop-symbolic"},
        {"bolt.fill", "battery-level-100-charging-symbolic"},
        {"battery.25percent", "battery-level-20-symbolic"},
        {"battery.75percent", "battery-level-70-symbolic"},
        {"clock", "preferences-system-time-symbolic"},
        {"powerplug", "ac-adapter-symbolic"},
        {"terminal", "utilities-terminal-symbolic"},
        {"power", "system-shutdown-symbolic"},
        {"moon.zzz", "weather-clear-night-symbolic"},
    };
    return names.value(symbol);
}

QImage SymbolIcon::glyph(int pixels) const {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QString theme = themeName(name_);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) {
        QIcon::fromTheme(theme).paint(&painter, image.rect());
    } else {
        QFile file(kSymbolFolder + name_ + ".svg");
        if (!file.open(QIODevice::ReadOnly)) {
            return image;
        }
        QString svg = QString::fromUtf8(file.readAll());
        const double factor = kSymbolStrokeByWeight[std::clamp(weight_, 0, 2)];
        static const QRegularExpression stroke(R"re(stroke-width="([0-9.]+)")re");
        QString weighted;
        qsizetype last = 0;
        for (auto match = stroke.globalMatch(svg); match.hasNext();) {
            const auto found = match.next();
            weighted += svg.mid(last, found.capturedStart() - last);
            weighted +=
                QStringLiteral("stroke-width=\"%1\"").arg(found.captured(1).toDouble() * factor);
            last = found.capturedEnd();
        }
        weighted += svg.mid(last);
        QSvgRenderer renderer(weighted.toUtf8());
        renderer.render(&painter, image.rect());
    }
    painter.end();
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
