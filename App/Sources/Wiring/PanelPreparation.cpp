#include "Wiring/PanelPreparation.h"

#include "DesignSystem/QuickDrawings.h"
#include "Wiring/AllocatorPolicy.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QTimer>

namespace tarnel {

void preparePanelOnFirstTurn(SharedEngine& engine, QUrl panel) {
    QTimer::singleShot(0, [&engine, panel = std::move(panel)] {
        {
            // Loading the component registers the types of every module the panel imports, which
            // stay; what it compiled is let go of again, as after a release.
            const QQmlComponent component{&engine.engine(), panel};
        }
        engine.trim();
        // The font database's first filling and the system font's first face.
        QFontMetricsF(QGuiApplication::font()).height();
        // The icon theme's index, read on the first lookup.
        QIcon::hasThemeIcon(SymbolIcon::themeName(QStringLiteral("gearshape")));
        handBackFreedMemory();
    });
}

} // namespace tarnel
