/*
 * Links the session manager's save request to the quit callback, through a private QObject.
 */
#include "Wiring/QuitOnLogout.h"

#include <QGuiApplication>
#include <QSessionManager>

namespace tarnel {

QuitOnLogout::QuitOnLogout(std::function<void()> quit) {
    // connection_ is the context object, so destroying this disconnects; the session manager
    // argument is ignored.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &connection_,
                     [quit = std::move(quit)](QSessionManager&) { quit(); });
}

} // namespace tarnel
