// The controller against services that are missing, refuse or never answer: the loop goes on, the
// failure is logged with the D-Bus error's name, and what can be held is held.
#include "DesktopServiceMocks.h"
#include "FakeContinuousTimer.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "System/Assertions/PowerAssertionController.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DesktopService;

enum class Behaviour { absent, refuses, hangs };

struct FailureCase {
    const char* name;
    bool logindRuns;
    // What the screen saver, the only display inhibitor here, does.
    Behaviour screenSaver;
    std::vector<std::string> log;
    bool holdsSystem;
};

const std::string kSystemFailure = "Inhibition de la veille du système impossible : ";
const std::string kDisplayFailure = "Inhibition de la veille de l'écran impossible : ";
// A service that is there and refuses is asked again; an absent one is awaited.
const std::string kAskedAgain = " ; nouvelle demande dans 2 s";

class PowerAssertionFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PowerAssertionFailureTest, logsTheErrorAndKeepsWhatItCould) {
    const auto& param = GetParam();
    auto bus = test::PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    // Holds the machine awake, not the display.
    ASSERT_NE(test::startDesktopService(**bus, DesktopService::powerManagement), nullptr);
    if (param.logindRuns) {
        ASSERT_TRUE((*bus)->startMock(test::MockSpec::logind()));
    }
    if (param.screenSaver != Behaviour::absent) {
        auto mock = (*bus)->startMock(test::desktopServiceSpec(DesktopService::screenSaver));
        ASSERT_TRUE(mock) << mock.error();
        ASSERT_TRUE((*mock)->addMethod("org.freedesktop.ScreenSaver", "Inhibit", "ss", "u",
                                       param.screenSaver == Behaviour::hangs
                                           ? "import time\ntime.sleep(30)\nret = 1"
                                           : "raise dbus.exceptions.DBusException('no', "
                                             "name='org.freedesktop.DBus.Error.AccessDenied')"));
    }
    const auto session = (*bus)->connect(BusKind::session);
    const auto system = (*bus)->connect(BusKind::system);
    test::RecordingLogger logger;
    test::AssertionsOnBuses assertions(session, system, logger);
    PowerAssertionController& controller = assertions.controller;
    controller.apply({true, true, false, false});
    EXPECT_TRUE(test::runQtLoopUntil([&] { return logger.lines.size() >= param.log.size(); }));
    // Whatever answered is held, even while another service still keeps us waiting.
    EXPECT_TRUE(test::runQtLoopUntil(
        [&] { return controller.holdsSystemAssertion() == param.holdsSystem; }));
    std::vector<std::string> messages;
    for (const auto& line : logger.lines) {
        messages.push_back(line.message);
    }
    // The two buses answer in no fixed order.
    auto expected = param.log;
    std::ranges::sort(messages);
    std::ranges::sort(expected);
    EXPECT_EQ(messages, expected);
    EXPECT_FALSE(controller.holdsDisplayAssertion());
}

INSTANTIATE_TEST_SUITE_P(
    Services, PowerAssertionFailureTest,
    ::testing::Values(
        FailureCase{"noLogindNoScreenSaver",
                    false,
                    Behaviour::absent,
                    {kSystemFailure + "org.freedesktop.DBus.Error.ServiceUnknown",
                     kDisplayFailure + "org.freedesktop.DBus.Error.ServiceUnknown"},
                    false},
        FailureCase{"screenSaverRefuses",
                    true,
                    Behaviour::refuses,
                    {kDisplayFailure + "org.freedesktop.DBus.Error.AccessDenied" + kAskedAgain},
                    true},
        FailureCase{"screenSaverNeverAnswers",
                    true,
                    Behaviour::hangs,
                    {kDisplayFailure + "org.freedesktop.DBus.Error.NoReply" + kAskedAgain},
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel
