#include "MenuBar/StatusNotifierItem.h"

#include "DesignSystem/BrandDrawings.h"
#include "DesignSystem/DesignTokens.h"

#include <QDBusMetaType>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <utility>

namespace tarnel {

namespace {

// The sizes panels of Plasma and GNOME draw tray icons at (and twice that on dense screens), so
// that no host has to scale a pixmap.
constexpr std::array kIconSizes{16, 22, 24, 32, 44, 48, 64};
// The mark is drawn 23 wide in a menu bar of about that height; a square pixmap of `size` keeps a
// small margin so that the dot, which stands out of the mark's corner, is not clipped.
constexpr double kDesignMarkWidth = 23;
constexpr double kMarkWidthShare = 0.9;
// In the 23-wide design: the hole cut out of the mark's top-left corner while a session runs, and
// the dot centred in it with a ring of 1.25 between dot and mark.
constexpr double kHoleCentreX = 2.75;
constexpr double kHoleCentreY = 2.5;
constexpr double kHoleRadius = 4.25;
constexpr double kDotRadius = 3;
// The rim around the mark, in the same design units, never thinner than a pixel.
constexpr double kRimWidth = 1.25;
constexpr double kLeastRimPixels = 1;
constexpr double kRimOpacity = 0.8;

QColor qtColour(const DS::Colour& colour) {
    return QColor::fromRgbF(static_cast<float>(colour.red), static_cast<float>(colour.green),
                            static_cast<float>(colour.blue), static_cast<float>(colour.alpha));
}

QRectF circle(double centreX, double centreY, double radius) {
    return QRectF(centreX - radius, centreY - radius, 2 * radius, 2 * radius);
}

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
    painter.setPen(Qt::NoPen);
    const double width = size * kMarkWidthShare;
    const double height = BrandMark::height(width);
    const double scale = width / kDesignMarkWidth;
    painter.translate((size - width) / 2, (size - height) / 2);
    const QPainterPath mark = painterPath(BrandMark::path(width));
    QPainterPath hole;
    hole.addEllipse(circle(kHoleCentreX * scale, kHoleCentreY * scale, kHoleRadius * scale));
    // A host's bar may be dark or light whatever the desktop's scheme, and a pixmap is shown as it
    // is drawn: a rim of the other colour around the outside of the mark (and of its hole, which
    // then stands whole) keeps it readable on either.
    QColor rim = isDark ? Qt::black : Qt::white;
    rim.setAlphaF(kRimOpacity);
    const double rimWidth = std::max(kLeastRimPixels, kRimWidth * scale);
    painter.strokePath(isActive ? mark.united(hole) : mark,
                       QPen(rim, 2 * rimWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // The panel's own colour is unknown: the mark takes the text colour of the desktop's scheme,
    // as a template image would in a menu bar.
    painter.fillPath(mark, isDark ? Qt::white : Qt::black);
    if (isActive) {
        painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
        painter.fillPath(hole, Qt::black);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const auto appearance = isDark ? DS::Appearance::dark : DS::Appearance::light;
        painter.setBrush(qtColour(DS::Palette::statusActive.in(appearance)));
        painter.drawEllipse(circle(kHoleCentreX * scale, kHoleCentreY * scale, kDotRadius * scale));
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

QIcon statusIcon(bool isActive, bool isDark) {
    QIcon icon;
    for (const int size : kIconSizes) {
        icon.addPixmap(QPixmap::fromImage(statusIconImage(size, isActive, isDark)));
    }
    return icon;
}

StatusIconNames statusIconNames(const std::filesystem::path& executable,
                                std::string_view bundleID) {
    const QString app = QString::fromUtf8(bundleID.data(), static_cast<qsizetype>(bundleID.size()));
    StatusIconNames names{
        app + QStringLiteral("-symbolic"), app + QStringLiteral("-active-symbolic"), {}};
    const std::filesystem::path theme = executable.parent_path() / "icons";
    std::error_code error;
    if (std::filesystem::is_regular_file(
            theme / "hicolor" / "scalable" / "apps" / (names.idle.toStdString() + ".svg"), error)) {
        names.themePath = QString::fromStdString(theme.string());
    }
    return names;
}

StatusNotifierItem::StatusNotifierItem(QString appName, StatusIconNames icons, Callbacks callbacks,
                                       QObject* parent)
    : QObject(parent), appName_(std::move(appName)), icons_(std::move(icons)),
      callbacks_(std::move(callbacks)), pixmaps_(statusIconPixmaps(false, isDark_)) {
    registerTypes();
}

void StatusNotifierItem::registerTypes() {
    qDBusRegisterMetaType<IconPixmap>();
    qDBusRegisterMetaType<IconPixmaps>();
    qDBusRegisterMetaType<ToolTip>();
}

QString StatusNotifierItem::iconName() const {
    const QString& name = look_.isActive ? icons_.active : icons_.idle;
    if (!namesFiles()) {
        return name;
    }
    return icons_.themePath + QStringLiteral("/hicolor/scalable/apps/") + name +
           QStringLiteral(".svg");
}

void StatusNotifierItem::setIconsNamedByFile(bool byFile) {
    if (std::exchange(iconsNamedByFile_, byFile) != byFile && !icons_.themePath.isEmpty()) {
        emit NewIcon();
    }
}

ToolTip StatusNotifierItem::toolTip() const {
    return ToolTip{{}, {}, look_.tooltipTitle, look_.tooltipDetail};
}

void StatusNotifierItem::setLook(const StatusItemLook& look) {
    const StatusItemLook old = std::exchange(look_, look);
    if (old.isActive != look.isActive) {
        pixmaps_ = statusIconPixmaps(look.isActive, isDark_);
        emit NewIcon();
    }
    if (old.tooltipTitle != look.tooltipTitle || old.tooltipDetail != look.tooltipDetail) {
        emit NewToolTip();
    }
    if (old.title.trimmed() != look.title.trimmed()) {
        emit XAyatanaNewLabel(label(), QString{});
    }
}

void StatusNotifierItem::setDark(bool isDark) {
    if (std::exchange(isDark_, isDark) != isDark) {
        pixmaps_ = statusIconPixmaps(look_.isActive, isDark_);
        emit NewIcon();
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
