#include "Wiring/PanelPreparation.h"

#include "DesignSystem/SymbolLookup.h"
#include "Wiring/AllocatorPolicy.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QTimer>

namespace tarnel {

void preparePanelOnFirstTurn() {
    QTimer::singleShot(0, [] {
        // The font database's first filling and the system font's first face.
        QFontMetricsF(QGuiApplication::font()).height();
        // The icon theme's index, read on the first lookup.
        QIcon::hasThemeIcon(symbolThemeName(QStringLiteral("gearshape")));
        handBackFreedMemory();
    });
}

} // namespace tarnel
