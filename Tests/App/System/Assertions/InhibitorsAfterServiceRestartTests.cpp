// A session's inhibitions when the service that granted them restarts: logind or the desktop
// portal leaves the bus and a new one takes its name. The new owner must be asked again for
// everything the old one held, and the log must say what was lost and what was taken back.
#include "DesktopServiceMocks.h"
#include "FakeContinuousTimer.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "System/Assertions/PowerAssertionController.h"
#include "System/Monitors/LogindSleepWatcher.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DBusMock;
using test::DesktopService;
using test::MockSpec;
using test::PrivateBus;

enum class Restarted { logind, portal };

struct RestartCase {
    const char* name;
    Restarted restarted;
    // "category: message", in any order.
    std::vector<std::string> log;
};

void PrintTo(const RestartCase& value, std::ostream* out) {
    *out << value.name;
}

constexpr PowerRequirements kSession{true, true, false, false};

// The portal as a dbusmock template: a real portal answers Inhibit from the moment it owns its
// name, which an ad-hoc mock given its methods afterwards does not, and this test asks at once.
constexpr const char* kPortalTemplate = R"py(import dbus
BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.Inhibit'
SYSTEM_BUS = False

def load(mock, parameters):
    mock.AddMethod(MAIN_IFACE, 'Inhibit', 'sua{sv}', 'o',
        "path = '/org/freedesktop/portal/desktop/request/1_1/' + args[2]['handle_token']\n"
        "self.AddObject(path, 'org.freedesktop.portal.Request', {}, [('Close', '', '', '')])\n"
        "objects[path].EmitSignal('org.freedesktop.portal.Request', 'Response', 'ua{sv}', "
        "[dbus.UInt32(0), dbus.Dictionary({}, signature='sv')])\n"
        "ret = dbus.ObjectPath(path)")
)py";

class ServiceRestartFixture : public ::testing::Test {
protected:
    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        ASSERT_TRUE(startLogind());
        ASSERT_TRUE(startPortal());
    }

    bool startPortal() {
        const auto path = bus_->folder() / "portal_template.py";
        std::ofstream(path) << kPortalTemplate;
        auto spec = test::desktopServiceSpec(DesktopService::portal);
        spec.templateName = QString::fromStdString(path.string());
        auto portal = bus_->startMock(spec);
        EXPECT_TRUE(portal) << portal.error();
        portal_ = portal ? *portal : nullptr;
        return portal_ != nullptr;
    }

    bool startLogind() {
        auto logind = bus_->startMock(MockSpec::logind());
        EXPECT_TRUE(logind) << logind.error();
        logind_ = logind ? *logind : nullptr;
        return logind_ != nullptr;
    }

    // Ends the service as a crash would, waits until the bus has seen it go, and starts a new one.
    void restart(Restarted which) {
        DBusMock*& mock = which == Restarted::logind ? logind_ : portal_;
        const auto spec = mock->spec();
        mock->kill();
        ASSERT_TRUE(test::runQtLoopUntil([&] { return !bus_->hasOwner(spec.bus, spec.busName); }));
        if (which == Restarted::logind) {
            ASSERT_TRUE(startLogind());
        } else {
            ASSERT_TRUE(startPortal());
        }
    }

    bool logindLists(const QString& what, const QString& mode) {
        const auto listed = test::logindInhibitors(*logind_);
        return std::ranges::any_of(
            listed, [&](const auto& entry) { return entry.what == what && entry.mode == mode; });
    }

    bool portalWasAskedFor(unsigned flags) {
        const auto calls = portal_->methodCalls("Inhibit").value_or(std::vector<test::MockCall>{});
        return std::ranges::any_of(
            calls, [&](const auto& call) { return call.args.value(1).toUInt() == flags; });
    }

    // What the running service was asked for, for the session and for the sleep watcher.
    bool newOwnerHoldsEverything(Restarted which) {
        if (which == Restarted::logind) {
            return logindLists("idle:sleep", "block") && logindLists("sleep", "delay");
        }
        return portalWasAskedFor(inhibitFlags::suspend) && portalWasAskedFor(inhibitFlags::idle);
    }

    std::unique_ptr<PrivateBus> bus_;
    DBusMock* logind_ = nullptr;
    DBusMock* portal_ = nullptr;
    test::RecordingLogger logger_;
};

class InhibitorsAfterServiceRestartTest : public ServiceRestartFixture,
                                          public ::testing::WithParamInterface<RestartCase> {};

TEST_P(InhibitorsAfterServiceRestartTest, theNewOwnerIsAskedAgainAndTheLogSaysSo) {
    const auto& param = GetParam();
    const auto session = bus_->connect(BusKind::session);
    const auto system = bus_->connect(BusKind::system);
    test::AssertionsOnBuses assertions(session, system, logger_);
    PowerAssertionController& controller = assertions.controller;
    LogindSleepWatcher sleepWatcher(system, "Tarnel", "why", logger_, [] {});
    controller.apply(kSession);
    ASSERT_TRUE(test::runQtLoopUntil([&] {
        return controller.holdsSystemAssertion() && controller.holdsDisplayAssertion() &&
               sleepWatcher.holdsDelay();
    }));
    ASSERT_TRUE(newOwnerHoldsEverything(param.restarted));
    ASSERT_TRUE(logger_.lines.empty()) << logger_.lines.front().message;

    restart(param.restarted);

    EXPECT_TRUE(test::runQtLoopUntil([&] {
        return newOwnerHoldsEverything(param.restarted) && logger_.lines.size() >= param.log.size();
    })) << "the restarted service was never asked again";
    EXPECT_TRUE(controller.holdsSystemAssertion());
    EXPECT_TRUE(controller.holdsDisplayAssertion());
    EXPECT_TRUE(sleepWatcher.holdsDelay());
    auto expected = param.log;
    std::ranges::sort(expected);
    EXPECT_EQ(logger_.sortedLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Services, InhibitorsAfterServiceRestartTest,
    ::testing::Values(
        RestartCase{
            "logindRestarts",
            Restarted::logind,
            {"assertions: Service parti (org.freedesktop.login1) : inhibition de la veille "
             "du système perdue",
             "assertions: Service revenu (org.freedesktop.login1) : inhibition de la veille "
             "du système reprise",
             "monitors: Service parti (org.freedesktop.login1) : verrou de mise en veille "
             "perdu",
             "monitors: Service revenu (org.freedesktop.login1) : verrou de mise en veille "
             "repris"}},
        RestartCase{
            "portalRestarts",
            Restarted::portal,
            {"assertions: Service parti (org.freedesktop.portal.Desktop) : inhibition de la "
             "veille du système perdue",
             "assertions: Service revenu (org.freedesktop.portal.Desktop) : inhibition de la "
             "veille du système reprise",
             "assertions: Service parti (org.freedesktop.portal.Desktop) : inhibition de la "
             "veille de l'écran perdue",
             "assertions: Service revenu (org.freedesktop.portal.Desktop) : inhibition de la "
             "veille de l'écran reprise"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A service that arrives only after the session began is asked then, with nothing logged as
// lost: before, the inhibition waited for the next change of the session's requirements.
TEST_F(ServiceRestartFixture, aLogindThatArrivesLateIsAskedForTheSessionsHold) {
    logind_->kill();
    ASSERT_TRUE(test::runQtLoopUntil(
        [&] { return !bus_->hasOwner(BusKind::system, "org.freedesktop.login1"); }));
    const auto session = bus_->connect(BusKind::session);
    const auto system = bus_->connect(BusKind::system);
    test::AssertionsOnBuses assertions(session, system, logger_);
    PowerAssertionController& controller = assertions.controller;
    controller.apply(kSession);
    ASSERT_TRUE(test::runQtLoopUntil([&] { return !logger_.lines.empty(); }));

    ASSERT_TRUE(startLogind());
    EXPECT_TRUE(test::runQtLoopUntil([&] { return controller.holdsSystemAssertion(); }));
    EXPECT_TRUE(logindLists("idle:sleep", "block"));
    EXPECT_EQ(
        logger_.sortedLines(),
        std::vector<std::string>{"assertions: Inhibition de la veille du système impossible : "
                                 "org.freedesktop.DBus.Error.ServiceUnknown"});
}

} // namespace
} // namespace tarnel
