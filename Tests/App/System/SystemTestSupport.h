// Helpers for the system adapters' tests: a temporary folder standing in for sysfs, and the
// inhibitors a logind mock lists.
#pragma once

#include "PrivateBus.h"

#include <QDBusArgument>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel::test {

// A temporary directory under /tmp that stands in for a sysfs tree: it is made with mkdtemp and
// deleted recursively on destruction, so copying is disabled to keep one owner.
class TempTree {
public:
    TempTree() {
        char pattern[] = "/tmp/tarnel-tree-XXXXXX";
        // mkdtemp fills in the six X characters in place, so the pattern must be a writable array
        // and not a string literal.
        root_ = ::mkdtemp(pattern);
    }
    ~TempTree() {
        // The error code is collected and ignored so the destructor never throws.
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }

    // Creates any missing parent folders, then writes the text with a trailing newline; for
    // example, write("class/power_supply/BAT0/capacity", "80") leaves a file holding "80\n".
    void write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative) << text << "\n";
    }
    // Deletes a file or a whole subtree; a path that does not exist is not an error for
    // remove_all.
    void remove(const std::filesystem::path& relative) const {
        std::filesystem::remove_all(root_ / relative);
    }

private:
    std::filesystem::path root_;
};

// One row of the ListInhibitors reply, keeping its four strings and dropping the uid and pid.
struct LogindInhibitor {
    QString what;
    QString who;
    QString why;
    QString mode;
};

// What the logind mock lists, or nothing when it cannot be asked.
inline std::vector<LogindInhibitor> logindInhibitors(DBusMock& logind) {
    std::vector<LogindInhibitor> found;
    // The empty argument list matches ListInhibitors taking no parameters; a failed call yields an
    // empty vector and no test failure.
    auto list = logind.call("org.freedesktop.login1.Manager", "ListInhibitors", {});
    if (!list) {
        return found;
    }
    // The first reply argument is an array of structures of four strings and two unsigned
    // integers; each field is read in order, and uid and pid are read only to move past them.
    const auto argument = list->value(0).value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        LogindInhibitor entry;
        uint uid = 0;
        uint pid = 0;
        argument.beginStructure();
        argument >> entry.what >> entry.who >> entry.why >> entry.mode >> uid >> pid;
        argument.endStructure();
        found.push_back(entry);
    }
    argument.endArray();
    return found;
}

// The desktop services that take inhibitions, as ad-hoc mocks on the session bus. Each answers a
// fixed cookie, or for the portal a request object that can be closed.
enum class DesktopService { portal, gnomeSession, powerManagement, screenSaver, mutter };

// Fixed cookies that the Inhibit mocks below return; a different value per service tells the three
// apart.
inline constexpr unsigned kGnomeCookie = 42;
inline constexpr unsigned kPowerManagementCookie = 7;
inline constexpr unsigned kScreenSaverCookie = 9;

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
    // Reached only for a value outside the enum, and returns a default-constructed spec.
    return {};
}

// Must match the prefix built in the portal mock's Inhibit body; for example, token "t1" gives
// ".../request/1_1/t1".
inline QString portalRequestPath(const QString& token) {
    return "/org/freedesktop/portal/desktop/request/1_1/" + token;
}

// Starts the service's mock with its methods; nullptr (with a test failure) when it cannot.
inline DBusMock* startDesktopService(PrivateBus& bus, DesktopService service) {
    const auto spec = desktopServiceSpec(service);
    // A failure to start is reported with its error text and ends the helper before any method is
    // added.
    auto started = bus.startMock(spec);
    if (!started) {
        ADD_FAILURE() << started.error();
        return nullptr;
    }
    auto* mock = *started;
    const auto& interface = spec.interface;
    std::vector<MockResult> results;
    switch (service) {
    case DesktopService::portal:
        // The portal's Inhibit takes handle_token from its options dict (the third argument), adds
        // a Request object with a Close method at the derived path, and returns that path.
        results.push_back(mock->addMethod(
            interface, "Inhibit", "sua{sv}", "o",
            "path = '/org/freedesktop/portal/desktop/request/1_1/' + args[2]['handle_token']\n"
            "self.AddObject(path, 'org.freedesktop.portal.Request', {}, [('Close', '', '', '')])\n"
            "ret = dbus.ObjectPath(path)"));
        break;
    case DesktopService::gnomeSession:
        results.push_back(mock->addMethod(interface, "Inhibit", "susu", "u",
                                          QStringLiteral("ret = %1").arg(kGnomeCookie)));
        // GNOME's release method is spelled Uninhibit, while the two freedesktop services below
        // spell it UnInhibit; each mock exposes only its own spelling.
        results.push_back(mock->addMethod(interface, "Uninhibit", "u", "", ""));
        break;
    case DesktopService::powerManagement:
        results.push_back(mock->addMethod(interface, "Inhibit", "ss", "u",
                                          QStringLiteral("ret = %1").arg(kPowerManagementCookie)));
        results.push_back(mock->addMethod(interface, "UnInhibit", "u", "", ""));
        break;
    case DesktopService::screenSaver:
        results.push_back(mock->addMethod(interface, "Inhibit", "ss", "u",
                                          QStringLiteral("ret = %1").arg(kScreenSaverCookie)));
        results.push_back(mock->addMethod(interface, "UnInhibit", "u", "", ""));
        // Only the screen saver mock also accepts SimulateUserActivity.
        results.push_back(mock->addMethod(interface, "SimulateUserActivity", "", "", ""));
        break;
    case DesktopService::mutter:
        // Mutter gets no methods, only a PowerSaveMode property that starts at 0.
        results.push_back(mock->addProperty(interface, "PowerSaveMode", 0));
        break;
    }
    // The results are checked only after every method and property has been attempted; the first
    // failure is reported and the helper returns nullptr.
    for (const auto& result : results) {
        if (!result) {
            ADD_FAILURE() << result.error();
            return nullptr;
        }
    }
    return mock;
}

// How many calls of `method` the mock has seen so far.
inline std::size_t callCount(DBusMock& mock, const QString& method, const QString& path = {}) {
    // A failed query counts as zero calls; the default empty path is passed through to methodCalls
    // as given.
    return mock.methodCalls(method, path).value_or(std::vector<MockCall>{}).size();
}

} // namespace tarnel::test
