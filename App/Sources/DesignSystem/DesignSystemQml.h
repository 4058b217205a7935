// Finds the design system's `DS` singleton of an engine, for the application's code that sets its
// appearance and reduce-motion flags. The QML module Tarnel.DesignSystem declares the types.
#pragma once

class QQmlEngine;

namespace tarnel {

class DesignSystemObject;

// The engine's `DS` instance, made on first use.
DesignSystemObject* designSystemOf(QQmlEngine& engine);

} // namespace tarnel
