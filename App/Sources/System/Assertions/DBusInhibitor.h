// The inhibitors of the desktop's services on the bus: the portal, the GNOME session manager,
// org.freedesktop.PowerManagement, org.freedesktop.ScreenSaver, and logind's own.
#pragma once

#include "System/Assertions/Inhibitor.h"
#include "System/Assertions/PowerAssertionController.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace tarnel {

// Who holds an inhibition and why, as the desktop's and logind's lists show it.
struct InhibitorIdentity {
    // For logind, which shows it as it is.
    QString appName;
    // For the desktop's services: the desktop entry's name, by which GNOME and Plasma show the
    // hold under the application's name and icon. GNOME's session manager refuses a hold without.
    QString appId;
    QString reason;
};

// The portal's Inhibit with the given flags (4 suspend, 8 idle): held once the request's Response
// says granted, released by closing the request object. The portal gives the desktop no
// application id for a program outside a sandbox or an application unit of systemd.
std::unique_ptr<Inhibitor> portalInhibitor(QDBusConnection sessionBus, InhibitorIdentity identity,
                                           unsigned flags);
// org.gnome.SessionManager.Inhibit with the given flags; released by Uninhibit(cookie).
std::unique_ptr<Inhibitor> gnomeSessionInhibitor(QDBusConnection sessionBus,
                                                 InhibitorIdentity identity, unsigned flags);
// org.freedesktop.PowerManagement.Inhibit (Plasma's powerdevil: its suspend policy); released by
// UnInhibit(cookie).
std::unique_ptr<Inhibitor> powerManagementInhibitor(QDBusConnection sessionBus,
                                                    InhibitorIdentity identity);
// org.freedesktop.ScreenSaver.Inhibit (Plasma: powerdevil's screen policy too); released by
// UnInhibit(cookie).
std::unique_ptr<Inhibitor> screenSaverInhibitor(QDBusConnection sessionBus,
                                                InhibitorIdentity identity);
// logind's Inhibit(what, ..., "block"); released by closing the descriptor it answers.
std::unique_ptr<Inhibitor> logindInhibitor(QDBusConnection systemBus, InhibitorIdentity identity,
                                           QString what);

// The three inhibitions the power-assertion controller holds, on the desktop's services: the
// idle-suspend inhibition (GNOME's session manager, else PowerManagement, else the portal),
// logind's "idle:sleep" block, and the display's idle inhibition (GNOME's session manager, else
// ScreenSaver, else the portal). The desktop's own services come first: they record the hold under
// the application's id, where the portal's would go nameless or, on GNOME, nowhere.
PowerAssertionController::Parts desktopInhibitors(const QDBusConnection& sessionBus,
                                                  const QDBusConnection& systemBus,
                                                  const InhibitorIdentity& identity);

namespace inhibitFlags {
inline constexpr unsigned suspend = 4;
inline constexpr unsigned idle = 8;
} // namespace inhibitFlags

} // namespace tarnel
