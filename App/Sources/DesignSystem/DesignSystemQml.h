// Makes the design system known to QML: the `DS` singleton and the drawing items under
// "Tarnel.DesignSystem". The controls themselves are QML files of the application's resources.
#pragma once

class QQmlEngine;

namespace tarnel {

class DesignSystemObject;

// Safe to call more than once; the first call registers.
void registerDesignSystemTypes();

// The engine's `DS` instance, made on first use.
DesignSystemObject* designSystemOf(QQmlEngine& engine);

} // namespace tarnel
