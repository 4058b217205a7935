/*
 * Draws a named symbol into a square, transparent ARGB image. A symbol with a theme mapping whose
 * icon exists in the current theme is painted from that icon; otherwise the SVG is read from the
 * resource folder, every stroke-width attribute is multiplied by the factor for the weight, and
 * the edited SVG is rendered.
 */
#include "DesignSystem/SymbolLookup.h"

#include <QFile>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <algorithm>

namespace tarnel {

namespace {

// Stroke factors for weights 0, 1 and 2.
constexpr double kSymbolStrokeByWeight[] = {1.0, 1.2, 1.4};
const char* const kSymbolFolder = ":/qt-project.org/imports/Tarnel/DesignSystem/Symbols/";

} // namespace

QString symbolThemeName(const QString& symbol) {
    // Names missing from this table give an empty string through value(), which sends them to the
    // SVG path.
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

QImage symbolDrawing(const QString& name, int weight, int pixels) {
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QString theme = symbolThemeName(name);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme)) {
        QIcon::fromTheme(theme).paint(&painter, image.rect());
        return image;
    }
    QFile file(kSymbolFolder + name + ".svg");
    if (!file.open(QIODevice::ReadOnly)) {
        // With no theme icon and no SVG file, the result is the cleared image.
        return image;
    }
    QString svg = QString::fromUtf8(file.readAll());
    // The weight is clamped to the table: -3 uses 1.0 and 5 uses 1.4.
    const double factor = kSymbolStrokeByWeight[std::clamp(weight, 0, 2)];
    // Matches only the attribute form with double quotes and a plain decimal number; strokes set
    // any other way keep their width.
    static const QRegularExpression stroke(R"re(stroke-width="([0-9.]+)")re");
    QString weighted;
    qsizetype last = 0;
    // Rebuilds the text by copying what lies between matches and rewriting each width:
    // stroke-width="1.5" at weight 2 becomes "2.1".
    for (auto match = stroke.globalMatch(svg); match.hasNext();) {
        const auto found = match.next();
        weighted += svg.mid(last, found.capturedStart() - last);
        weighted +=
            QStringLiteral("stroke-width=\"%1\"").arg(found.captured(1).toDouble() * factor);
        last = found.capturedEnd();
    }
    // The text after the last match, or the whole file when nothing matched.
    weighted += svg.mid(last);
    QSvgRenderer renderer(weighted.toUtf8());
    renderer.render(&painter, image.rect());
    return image;
}

} // namespace tarnel
