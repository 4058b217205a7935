#include "Wiring/PanelPreparation.h"

#include "DesignSystem/QuickDrawings.h"
#include "DesignSystem/SymbolLookup.h"
#include "Panel/PanelX11Watch.h"
#include "Wiring/AllocatorPolicy.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QIcon>
#include <QQmlComponent>
#include <QScreen>
#include <QTimer>
#include <memory>

namespace tarnel {

namespace {

// The outer shadow's blur, the slowest part of a new panel window's first frame where a compositor
// shows it, is kept for every window of the panel once made. It is the same for any panel of whole
// units (the panel's window rounds its height up) longer on each side than its corners and their
// blur, so any such surface makes it.
void blurPanelShadow(QQmlEngine& engine) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QQmlComponent component(&engine);
    component.setData("import Tarnel.DesignSystem\nPanelSurface { width: 340; height: 480 }",
                      QUrl());
    const std::unique_ptr<QObject> surface(component.create());
    if (auto* shadow = surface == nullptr
                           ? nullptr
                           : surface->findChild<SoftShadow*>(QStringLiteral("panelOuterShadow"))) {
        shadow->draw(screen->devicePixelRatio());
    }
}

} // namespace

void preparePanelOnFirstTurn(SharedEngine& engine, QUrl panel) {
    QTimer::singleShot(0, [&engine, panel = std::move(panel)] {
        {
            // Loading the component registers the types of every module the panel imports, which
            // stay; what it compiled is let go of again, as after a release.
            const QQmlComponent component{&engine.engine(), panel};
        }
        if (displayComposites()) {
            blurPanelShadow(engine.engine());
        }
        engine.trim();
        // The font database's first filling and the system font's first face.
        QFontMetricsF(QGuiApplication::font()).height();
        // The icon theme's index, read on the first lookup.
        QIcon::hasThemeIcon(symbolThemeName(QStringLiteral("gearshape")));
        handBackFreedMemory();
    });
}

} // namespace tarnel
