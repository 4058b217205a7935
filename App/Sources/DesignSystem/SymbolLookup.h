// The drawings of the named symbols the views show: the desktop icon theme's icon standing for a
// symbol where the theme has one, otherwise the application's own drawing of it.
#pragma once

#include <QImage>
#include <QString>

namespace tarnel {

// The freedesktop icon name standing for a symbol's name, empty when there is none.
QString symbolThemeName(const QString& symbol);

// The symbol `name` drawn black on clear, `pixels` square, from the icon theme or else from the
// application's own drawing with its strokes as heavy as `weight` (0 to 2) says; all clear when
// there is neither.
QImage symbolDrawing(const QString& name, int weight, int pixels);

} // namespace tarnel
