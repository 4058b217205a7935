// The inhibitors of the desktop's services on the bus: the portal, the GNOME session manager,
// org.freedesktop.PowerManagement, org.freedesktop.ScreenSaver, and logind's own.
#pragma once

#include "System/Assertions/Inhibitor.h"
#include "System/Assertions/PowerAssertionController.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace tarnel {

// The name and reason shown by the desktop's list of what keeps the machine awake.
struct InhibitorIdentity {
    QString appName;
    QString reason;
};

// The portal's Inhibit with the given flags (4 suspend, 8 idle); released by closing the request
// object it answers.
std::unique_ptr<Inhibitor> portalInhibitor(QDBusConnection sessionBus, InhibitorIdentity identity,
                                           unsigned flags);
// org.gnome.SessionManager.Inhibit with the given flags; released by Uninhibit(cookie).
std::unique_ptr<Inhibitor> gnomeSessionInhibitor(QDBusConnection sessionBus,
                                                 InhibitorIdentity identity, unsigned flags);
// org.freedesktop.PowerManagement.Inhibit; released by UnInhibit(cookie).
std::unique_ptr<Inhibitor> powerManagementInhibitor(QDBusConnection sessionBus,
                                                    InhibitorIdentity identity);
// org.freedesktop.ScreenSaver.Inhibit; released by UnInhibit(cookie).
std::unique_ptr<Inhibitor> screenSaverInhibitor(QDBusConnection sessionBus,
                                                InhibitorIdentity identity);
// logind's Inhibit(what, ..., "block"); released by closing the descriptor it answers.
std::unique_ptr<Inhibitor> logindInhibitor(QDBusConnection systemBus, InhibitorIdentity identity,
                                           QString what);

// The three inhibitions the power-assertion controller holds, on the desktop's services: the
// idle-suspend inhibition (portal, else GNOME, else PowerManagement), logind's "idle:sleep" block,
// and the display's idle inhibition (portal, else ScreenSaver).
PowerAssertionController::Parts desktopInhibitors(const QDBusConnection& sessionBus,
                                                  const QDBusConnection& systemBus,
                                                  const InhibitorIdentity& identity);

namespace inhibitFlags {
inline constexpr unsigned suspend = 4;
inline constexpr unsigned idle = 8;
} // namespace inhibitFlags

} // namespace tarnel
