/*
 * Reaches the X server through Qt's own X11 native interface; null before a QGuiApplication exists
 * or when Qt offers no such interface.
 */
#include "Windows/X11Connection.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

namespace tarnel {

xcb_connection_t* x11Connection() {
    auto* x11 = qGuiApp == nullptr ? nullptr
                                   : qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 == nullptr ? nullptr : x11->connection();
}

} // namespace tarnel
