// The desktop services that take inhibitions, as ad-hoc mocks on the session bus. Each answers a
// fixed cookie, or for the portal a request object that can be closed.
#pragma once

#include "FakeContinuousTimer.h"
#include "MockedServices.h"
#include "PrivateBus.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "System/Assertions/PowerAssertionController.h"

#include <gtest/gtest.h>
#include <vector>

namespace tarnel::test {

// Selects the bus name, object path and interface in desktopServiceSpec, and the methods that
// startDesktopService adds.
enum class DesktopService { portal, gnomeSession, powerManagement, screenSaver, mutter };

// The fixed cookies each mock's Inhibit returns. They differ per service, so a test can tell which
// service granted a hold.
inline constexpr unsigned kGnomeCookie = 42;
inline constexpr unsigned kPowerManagementCookie = 7;
inline constexpr unsigned kScreenSaverCookie = 9;

// All five services are ad-hoc mocks on the session bus; template mocks are built separately by
// the tests that need them.
inline MockSpec desktopServiceSpec(DesktopService service) {
    switch (service) {
    case DesktopService::portal:
        return MockSpec::adHoc(BusKind::session, "org.freedesktop.portal.Desktop",
                               "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Inhibit");
    case DesktopService::gnomeSession:
        return MockSpec::adHoc(BusKind::session, "org.gnome.SessionManager",
                               "/org/gnome/SessionManager", "org.gnome.SessionManager");
    case DesktopService::powerManagement:
        return MockSpec::adHoc(BusKind::session, "org.freedesktop.PowerManagement",
                               "/org/freedesktop/PowerManagement/Inhibit",
                               "org.freedesktop.PowerManagement.Inhibit");
    case DesktopService::screenSaver:
        return MockSpec::adHoc(BusKind::session, "org.freedesktop.ScreenSaver",
                               "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver");
    case DesktopService::mutter:
        return MockSpec::adHoc(BusKind::session, "org.gnome.Mutter.DisplayConfig",
                               "/org/gnome/Mutter/DisplayConfig", "org.gnome.Mutter.DisplayConfig");
    }
    // Reached only for a value outside the five enumerators, which yields a default spec.
    return {};
}

// Gives the path the portal mock's Inhibit creates for a handle token, for example "t1" becomes
// ".../request/1_1/t1". The "1_1" segment is also hard-coded in the mock's script, so the two must
// change together.
inline QString portalRequestPath(const QString& token) {
    return "/org/freedesktop/portal/desktop/request/1_1/" + token;
}

// Starts the service's mock with its methods; nullptr (with a test failure) when it cannot.
inline DBusMock* startDesktopService(PrivateBus& bus, DesktopService service) {
    const auto spec = desktopServiceSpec(service);
    auto started = bus.startMock(spec);
    if (!started) {
        ADD_FAILURE() << started.error();
        return nullptr;
    }
    auto* mock = *started;
    const auto& interface = spec.interface;
    // Every addMethod and addProperty result is collected first and checked after the switch, so
    // each service needs only one failure check.
    std::vector<MockResult> results;
    switch (service) {
    case DesktopService::portal:
        // The script builds a Request object at a path named by the handle_token from the options
        // dict (args[2]). It emits Response with code 0 on that object and returns the path.
        results.push_back(mock->addMethod(
            interface, "Inhibit", "sua{sv}", "o",
            "path = '/org/freedesktop/portal/desktop/request/1_1/' + args[2]['handle_token']\n"
            "self.AddObject(path, 'org.freedesktop.portal.Request', {}, [('Close', '', '', '')])\n"
            // Granted; sent before the call's answer, which a real portal may do too.
            "objects[path].EmitSignal('org.freedesktop.portal.Request', 'Response', 'ua{sv}', "
            "[dbus.UInt32(0), dbus.Dictionary({}, signature='sv')])\n"
            "ret = dbus.ObjectPath(path)"));
        break;
    case DesktopService::gnomeSession:
        results.push_back(mock->addMethod(interface, "Inhibit", "susu", "u",
                                          QStringLiteral("ret = %1").arg(kGnomeCookie)));
        // Uninhibit accepts any cookie and does nothing, so releasing a hold always succeeds.
        results.push_back(mock->addMethod(interface, "Uninhibit", "u", "", ""));
        break;
    case DesktopService::powerManagement:
        results.push_back(mock->addMethod(interface, "Inhibit", "ss", "u",
                                          QStringLiteral("ret = %1").arg(kPowerManagementCookie)));
        // This interface spells the method UnInhibit, while the GNOME session manager uses
        // Uninhibit; callers must send the exact name the mock exposes.
        results.push_back(mock->addMethod(interface, "UnInhibit", "u", "", ""));
        break;
    case DesktopService::screenSaver:
        results.push_back(mock->addMethod(interface, "Inhibit", "ss", "u",
                                          QStringLiteral("ret = %1").arg(kScreenSaverCookie)));
        results.push_back(mock->addMethod(interface, "UnInhibit", "u", "", ""));
        // Has no body; the wake tests count its calls to see whether user activity was simulated.
        results.push_back(mock->addMethod(interface, "SimulateUserActivity", "", "", ""));
        break;
    case DesktopService::mutter:
        // Mutter gets only the PowerSaveMode property, starting at 0, which the display tests read
        // back after turnOff or wake.
        results.push_back(mock->addProperty(interface, "PowerSaveMode", 0));
        break;
    }
    // The first failed addition fails the test and returns nullptr, even though the mock process
    // is already running on the bus.
    for (const auto& result : results) {
        if (!result) {
            ADD_FAILURE() << result.error();
            return nullptr;
        }
    }
    return mock;
}

// The power-assertion controller on the desktop's services of two bus connections, as the
// application makes it, with a display tool that is not there, a timer moved by hand and the lid
// always open.
struct AssertionsOnBuses {
    // Fields are built in declaration order, so display and timer exist before controller, which
    // is constructed from them. Moving controller above them would hand it members that are not
    // yet constructed. The lid callback always returns false.
    AssertionsOnBuses(const QDBusConnection& session, const QDBusConnection& system, Logger& logger,
                      const InhibitorIdentity& identity = {"Tarnel", "com.vornstead.app", "reason"})
        : display(session, "/nonexistent/xset"), controller(
                                                     desktopInhibitors(session, system, identity),
                                                     display, timer, [] { return false; }, logger) {
    }

    DesktopDisplayPower display;
    FakeContinuousTimer timer;
    PowerAssertionController controller;
};

} // namespace tarnel::test
