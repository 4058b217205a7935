#include "MenuBar/StatusNotifierItem.h"

#include "DesignSystem/BrandDrawings.h"

#include <QDBusMetaType>
#include <QPainter>
#include <QPainterPath>
#include <QtEndian>
#include <array>
#include <utility>

namespace tarnel {

namespace {

// The sizes panels of Plasma and GNOME draw tray icons at, so none has to scale a pixmap.
constexpr std::array kIconSizes{16, 22, 24, 32, 48};
constexpr double kMarkWidthShare = 0.9;
constexpr double kDotShare = 0.28;
const QColor kActiveDot{0x34, 0xc7, 0x59};

QPainterPath painterPath(const VectorPath& path) {
    QPainterPath result;
    result.setFillRule(Qt::WindingFill);
    for (const PathElement& element : path) {
        const auto& p = element.points;
        switch (element.kind) {
        case PathElement::Kind::move:
            result.moveTo(p[0].x, p[0].y);
            break;
        case PathElement::Kind::line:
            result.lineTo(p[0].x, p[0].y);
            break;
        case PathElement::Kind::curve:
            result.cubicTo(p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y);
            break;
        case PathElement::Kind::close:
            result.closeSubpath();
            break;
        }
    }
    return result;
}

IconPixmap networkOrderPixmap(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    IconPixmap pixmap{argb.width(), argb.height(), {}};
    pixmap.data.resize(static_cast<qsizetype>(argb.width()) * argb.height() * 4);
    auto* out = reinterpret_cast<quint32*>(pixmap.data.data());
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            *out++ = qToBigEndian(line[x]);
        }
    }
    return pixmap;
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const IconPixmap& pixmap) {
    argument.beginStructure();
    argument << pixmap.width << pixmap.height << pixmap.data;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, IconPixmap& pixmap) {
    argument.beginStructure();
    argument >> pixmap.width >> pixmap.height >> pixmap.data;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const ToolTip& toolTip) {
    argument.beginStructure();
    argument << toolTip.iconName << toolTip.pixmaps << toolTip.title << toolTip.text;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ToolTip& toolTip) {
    argument.beginStructure();
    argument >> toolTip.iconName >> toolTip.pixmaps >> toolTip.title >> toolTip.text;
    argument.endStructure();
    return argument;
}

QImage statusIconImage(int size, bool isActive, bool isDark) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = size * kMarkWidthShare;
    const double height = BrandMark::height(width);
    painter.translate((size - width) / 2, (size - height) / 2);
    painter.fillPath(painterPath(BrandMark::path(width)), isDark ? Qt::white : Qt::black);
    painter.resetTransform();
    if (isActive) {
        const double dot = size * kDotShare;
        painter.setPen(Qt::NoPen);
        painter.setBrush(kActiveDot);
        painter.drawEllipse(QRectF(size - dot, size - dot, dot, dot));
    }
    return image;
}

IconPixmaps statusIconPixmaps(bool isActive, bool isDark) {
    IconPixmaps pixmaps;
    for (const int size : kIconSizes) {
        pixmaps.append(networkOrderPixmap(statusIconImage(size, isActive, isDark)));
    }
    return pixmaps;
}

StatusNotifierItem::StatusNotifierItem(QString appName, Callbacks callbacks, QObject* parent)
    : QObject(parent), appName_(std::move(appName)), callbacks_(std::move(callbacks)),
      pixmaps_(statusIconPixmaps(false, true)) {
    registerTypes();
}

void StatusNotifierItem::registerTypes() {
    qDBusRegisterMetaType<IconPixmap>();
    qDBusRegisterMetaType<IconPixmaps>();
    qDBusRegisterMetaType<ToolTip>();
}

ToolTip StatusNotifierItem::toolTip() const {
    return ToolTip{{}, {}, look_.tooltipTitle, look_.tooltipDetail};
}

void StatusNotifierItem::setLook(const StatusItemLook& look) {
    const StatusItemLook old = std::exchange(look_, look);
    if (old.isActive != look.isActive) {
        pixmaps_ = statusIconPixmaps(look.isActive, true);
        emit NewIcon();
    }
    if (old.tooltipTitle != look.tooltipTitle || old.tooltipDetail != look.tooltipDetail) {
        emit NewToolTip();
    }
    if (old.title.trimmed() != look.title.trimmed()) {
        emit XAyatanaNewLabel(label(), QString{});
    }
}

void StatusNotifierItem::Activate(int x, int y) {
    if (callbacks_.activate) {
        callbacks_.activate(x, y);
    }
}

void StatusNotifierItem::SecondaryActivate(int x, int y) {
    Q_UNUSED(x);
    Q_UNUSED(y);
}

void StatusNotifierItem::ContextMenu(int x, int y) {
    if (callbacks_.contextMenu) {
        callbacks_.contextMenu(x, y);
    }
}

void StatusNotifierItem::Scroll(int delta, const QString& orientation) {
    Q_UNUSED(delta);
    Q_UNUSED(orientation);
}

} // namespace tarnel
