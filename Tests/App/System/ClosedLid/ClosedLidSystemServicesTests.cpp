// The closed-lid controller's system services on a private bus: systemd's unit state and
// registration (with the pkexec fallback), UPower's lid, logind's sleep.
#include "ClosedLidControllerFakes.h"
#include "ClosedLidHarness.h"
#include "PrivateBus.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/ClosedLid/ClosedLidLive.h"
#include "System/ClosedLid/ClosedLidSystemServices.h"
#include "System/Loop/QtMainLoop.h"

#include <QStringList>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace tarnel::closedlid_test {
namespace {

using test::BusKind;
using test::DBusMock;
using test::MockSpec;
using test::PrivateBus;

// The unit name, checked below in the EnableUnitFiles and StartUnit arguments and in pkexec's
// recorded command line.
constexpr const char* kUnit = "com.vornstead.helper.socket";
constexpr const char* kManager = "org.freedesktop.systemd1.Manager";

// Each test gets a private bus of its own, started in SetUp. A failed start ends the test there,
// before its body runs.
class ClosedLidServicesFixture : public ::testing::Test {
protected:
    std::unique_ptr<PrivateBus> bus;
    TemporaryFolder folder;

    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
    }

    // The address of the private bus's system bus, the bus each service under test is pointed at.
    std::string systemBus() const { return bus->address(BusKind::system).toStdString(); }

    // systemd's manager with the three calls a registration makes; `enableCode` answers
    // EnableUnitFiles.
    DBusMock* startSystemd(const QString& stateCode, const QString& enableCode) {
        // An ad hoc dbusmock object owning systemd's well-known name on the system bus. It has no
        // methods until the addMethod calls below.
        auto systemd = bus->startMock(MockSpec::adHoc(BusKind::system, "org.freedesktop.systemd1",
                                                      "/org/freedesktop/systemd1", kManager));
        EXPECT_TRUE(systemd) << systemd.error();
        if (!systemd) {
            return nullptr;
        }
        // Each addMethod takes the interface, the method name, the in and out D-Bus signatures,
        // and the Python code dbusmock runs. That code either sets ret or raises a DBusException
        // whose name the caller receives.
        EXPECT_TRUE((*systemd)->addMethod(kManager, "GetUnitFileState", "s", "s", stateCode));
        EXPECT_TRUE(
            (*systemd)->addMethod(kManager, "EnableUnitFiles", "asbb", "ba(sss)", enableCode));
        EXPECT_TRUE((*systemd)->addMethod(kManager, "Reload", "", "", ""));
        // StartUnit answers with a job object path.
        EXPECT_TRUE((*systemd)->addMethod(kManager, "StartUnit", "ss", "o",
                                          "ret = '/org/freedesktop/systemd1/job/1'"));
        return *systemd;
    }

    // A stand-in for pkexec that records its arguments and exits with `status`.
    std::string writePkexec(int status) {
        const std::string path = folder.file("pkexec");
        // The script echoes its arguments into pkexec.args, so that file is written only if the
        // fallback actually ran.
        std::ofstream{path} << "#!/bin/sh\necho \"$@\" > " << folder.file("pkexec.args")
                            << "\nexit " << status << "\n";
        // owner_all sets read, write and execute for the owner, so the script can be run as a
        // program.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }

    // Tests that must not reach the fallback pass "/nonexistent". The systemctl path appears here
    // only as the first word of the command that pkexec is expected to receive.
    SystemdHelperRegistration registration(std::string pkexec) {
        return SystemdHelperRegistration{{.bus = systemBus(),
                                          .unitName = kUnit,
                                          .pkexecPath = std::move(pkexec),
                                          .systemctlPath = "/usr/bin/systemctl"}};
    }
};

using Fault = HelperRegistrationError::Kind;

// A reading, or the kind of the error that says why there is none.
std::expected<HelperRegistrationState, Fault> kindOf(const HelperRegistrationReading& reading) {
    // Keeps only the error's kind and drops its description, so a reading compares with ==.
    if (!reading) {
        return std::unexpected(reading.error().kind);
    }
    return *reading;
}

struct UnitStateCase {
    const char* name;
    const char* code; // answers GetUnitFileState
    std::expected<HelperRegistrationState, Fault> expected;
    friend void PrintTo(const UnitStateCase& value, std::ostream* out) { *out << value.name; }
};

// enabled and enabled-runtime read as enabled. disabled and a NoSuchUnit error read as
// notRegistered, masked reads as other, and any other D-Bus error is a failed reading.
const UnitStateCase kUnitStateCases[] = {
    {"Enabled", "ret = 'enabled'", HelperRegistrationState::enabled},
    {"EnabledForThisBoot", "ret = 'enabled-runtime'", HelperRegistrationState::enabled},
    {"Disabled", "ret = 'disabled'", HelperRegistrationState::notRegistered},
    {"Masked", "ret = 'masked'", HelperRegistrationState::other},
    {"NoUnitFile",
     "raise dbus.exceptions.DBusException('no such unit', "
     "name='org.freedesktop.systemd1.NoSuchUnit')",
     HelperRegistrationState::notRegistered},
    {"ManagerFails",
     "raise dbus.exceptions.DBusException('broken', name='org.freedesktop.DBus.Error.Failed')",
     std::unexpected(Fault::failed)},
};

class ClosedLidUnitState : public ClosedLidServicesFixture,
                           public ::testing::WithParamInterface<UnitStateCase> {};

TEST_P(ClosedLidUnitState, readsAsARegistration) {
    // The EnableUnitFiles answer does not matter here, since only the unit's state is queried.
    ASSERT_NE(startSystemd(GetParam().code, "ret = (False, [])"), nullptr);
    auto systemd = registration("/nonexistent");
    std::optional<HelperRegistrationReading> answer;
    systemd.queryState([&](HelperRegistrationReading reading) { answer = std::move(reading); });
    // The test stops here if the loop gives up before the callback has run.
    ASSERT_TRUE(test::runQtLoopUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(kindOf(*answer), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedLidUnitState, ::testing::ValuesIn(kUnitStateCases),
                         [](const auto& info) { return std::string{info.param.name}; });

// No systemd mock is started, so nothing owns the manager's name and the reading fails with
// noServiceManager.
TEST_F(ClosedLidServicesFixture, anAbsentServiceManagerIsNeitherRegisteredNorNot) {
    auto systemd = registration("/nonexistent");
    std::optional<HelperRegistrationReading> answer;
    systemd.queryState([&](HelperRegistrationReading reading) { answer = std::move(reading); });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return answer.has_value(); }));
    ASSERT_FALSE(answer->has_value());
    EXPECT_EQ(answer->error().kind, Fault::noServiceManager);
    EXPECT_TRUE(
        answer->error().description.starts_with("org.freedesktop.DBus.Error.ServiceUnknown"))
        << answer->error().description;
}

struct RegistrationCase {
    const char* name;
    const char* enableCode;
    int pkexecStatus;
    bool succeeds;
    // Only the calls after EnableUnitFiles are listed here; the test puts EnableUnitFiles first
    // itself.
    std::vector<QString> systemdCalls; // after EnableUnitFiles
    bool usesPkexec;
    friend void PrintTo(const RegistrationCase& value, std::ostream* out) { *out << value.name; }
};

// A successful enable goes on to Reload and StartUnit. AccessDenied or
// InteractiveAuthorizationRequired falls back to pkexec with no further systemd call, and pkexec's
// outcome decides the result (126 fails). A plain Failed error fails without trying pkexec.
const RegistrationCase kRegistrationCases[] = {
    {"ThroughSystemd", "ret = (False, [])", 0, true, {"Reload", "StartUnit"}, false},
    {"RefusedThenPkexec",
     "raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.AccessDenied')",
     0,
     true,
     {},
     true},
    {"NoAgentThenPkexec",
     "raise dbus.exceptions.DBusException('no', "
     "name='org.freedesktop.DBus.Error.InteractiveAuthorizationRequired')",
     0,
     true,
     {},
     true},
    {"RefusedThenPkexecCancelled",
     "raise dbus.exceptions.DBusException('no', name='org.freedesktop.DBus.Error.AccessDenied')",
     126,
     false,
     {},
     true},
    {"SystemdFails",
     "raise dbus.exceptions.DBusException('bad', name='org.freedesktop.DBus.Error.Failed')",
     0,
     false,
     {},
     false},
};

class ClosedLidRegistration : public ClosedLidServicesFixture,
                              public ::testing::WithParamInterface<RegistrationCase> {};

TEST_P(ClosedLidRegistration, enablesAndStartsTheSocketUnit) {
    const RegistrationCase& registering = GetParam();
    DBusMock* systemd = startSystemd("ret = 'disabled'", registering.enableCode);
    ASSERT_NE(systemd, nullptr);
    auto helper = registration(writePkexec(registering.pkexecStatus));

    // The outer optional is set once the callback runs; an empty inner value means success.
    std::optional<std::optional<std::string>> answer;
    helper.registerHelper([&](std::optional<std::string> error) { answer = std::move(error); });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return answer.has_value(); }));

    EXPECT_EQ(!answer->has_value(), registering.succeeds) << answer->value_or("");
    const auto calls = systemd->calls();
    ASSERT_TRUE(calls);
    std::vector<QString> methods;
    for (const auto& call : *calls) {
        methods.push_back(call.method);
    }
    // EnableUnitFiles comes first in every case, followed by the calls the case lists.
    std::vector<QString> expected{"EnableUnitFiles"};
    expected.insert(expected.end(), registering.systemdCalls.begin(),
                    registering.systemdCalls.end());
    EXPECT_EQ(methods, expected);
    // When the fallback runs it receives systemctl enable --now and the unit name; the trailing
    // newline comes from echo.
    EXPECT_EQ(readFile(folder.file("pkexec.args")),
              registering.usesPkexec
                  ? std::string{"/usr/bin/systemctl enable --now "} + kUnit + "\n"
                  : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedLidRegistration, ::testing::ValuesIn(kRegistrationCases),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST_F(ClosedLidServicesFixture, registrationAsksForTheUnitByName) {
    DBusMock* systemd = startSystemd("ret = 'disabled'", "ret = (False, [])");
    ASSERT_NE(systemd, nullptr);
    auto helper = registration("/nonexistent");
    bool answered = false;
    helper.registerHelper([&](std::optional<std::string>) { answered = true; });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return answered; }));

    // EnableUnitFiles is called once, and its first argument lists this unit alone.
    const auto enable = systemd->methodCalls("EnableUnitFiles");
    ASSERT_TRUE(enable);
    ASSERT_EQ(enable->size(), 1u);
    EXPECT_EQ(enable->front().args.value(0).toStringList(), QStringList{kUnit});
    const auto start = systemd->methodCalls("StartUnit");
    ASSERT_TRUE(start);
    ASSERT_EQ(start->size(), 1u);
    EXPECT_EQ(start->front().args.value(0).toString(), QString{kUnit});
    // StartUnit gets the unit's name and the job mode "replace".
    EXPECT_EQ(start->front().args.value(1).toString(), QStringLiteral("replace"));
}

struct LidCase {
    const char* name;
    std::optional<bool> present; // none: UPower is not running
    bool expected;
    friend void PrintTo(const LidCase& value, std::ostream* out) { *out << value.name; }
};

// LidIsPresent decides on a machine running UPower. Without UPower the answer is no lid, not an
// error.
const LidCase kLidCases[] = {
    {"Laptop", true, true},
    {"Desktop", false, false},
    {"NoUPower", std::nullopt, false},
};

class ClosedLidLidPresence : public ClosedLidServicesFixture,
                             public ::testing::WithParamInterface<LidCase> {};

TEST_P(ClosedLidLidPresence, comesFromUPower) {
    // The UPower mock is started only when the case has a value, so NoUPower leaves its name
    // unowned.
    if (GetParam().present) {
        const QString parameters =
            QStringLiteral("{\"LidIsPresent\": %1}").arg(*GetParam().present ? "true" : "false");
        auto upower = bus->startMock(MockSpec::upower(parameters));
        ASSERT_TRUE(upower) << upower.error();
    }
    UPowerLidPresence lid{systemBus()};
    std::optional<bool> answer;
    lid.hasLid([&](bool hasLid) { answer = hasLid; });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosedLidLidPresence, ::testing::ValuesIn(kLidCases),
                         [](const auto& info) { return std::string{info.param.name}; });

TEST_F(ClosedLidServicesFixture, sleepingWithoutTheHelperAsksLogindToSuspend) {
    auto logind = bus->startMock(MockSpec::logind());
    ASSERT_TRUE(logind) << logind.error();
    LogindSleeper sleeper{systemBus()};
    sleeper.sleepSystem();

    std::vector<test::MockCall> suspends;
    ASSERT_TRUE(test::runQtLoopUntil([&] {
        // An unreadable call list counts as no call yet, so polling goes on.
        suspends = (*logind)->methodCalls("Suspend").value_or(std::vector<test::MockCall>{});
        return !suspends.empty();
    }));
    ASSERT_EQ(suspends.size(), 1u);
    // logind's Suspend takes one boolean, interactive, and it is sent as false.
    EXPECT_EQ(suspends.front().args.value(0).toBool(), false);
}

// The configuration the application wires: every service on the private system bus, this test
// program as the installed and the running copy.
ClosedLidConfiguration wiredConfiguration(const TemporaryFolder& folder,
                                          const std::string& systemBus) {
    ClosedLidConfiguration configuration;
    configuration.socketPath = folder.file("helper.sock");
    // The process's own uid, so the scripted helper running in this process is the user the
    // controller expects.
    configuration.helperUid = ::getuid();
    configuration.unitName = kUnit;
    // systemd, UPower and logind are all looked up on the same private system bus.
    configuration.systemdBus = configuration.upowerBus = configuration.logindBus = systemBus;
    configuration.installedExecutable = configuration.runningExecutable = currentExecutablePath();
    return configuration;
}

// The controller as the application builds it, on the application's loop, with a hand-driven
// timer and a recording log; made by `make`, once what it should find is there.
struct Wired {
    // The configuration is fixed on construction and is const, so tests read it (for the socket
    // path) before make builds the controller from it.
    Wired(const TemporaryFolder& folder, const std::string& systemBus)
        : configuration(wiredConfiguration(folder, systemBus)) {}

    // Deferred to make, so the mocks and the scripted helper can exist before the controller first
    // queries them.
    ClosedLidController& make() {
        controller = makeClosedLidController(configuration, session, {loop, loop, timer, logger});
        return *controller;
    }

    // Members are destroyed in reverse order, so the controller declared last goes before the
    // loop, timer and logger it was given.
    QtMainLoop loop;
    FakeContinuousTimer timer;
    tarnel::test::RecordingLogger logger;
    const ClosedLidConfiguration configuration;
    std::shared_ptr<FakeSession> session = std::make_shared<FakeSession>();
    std::shared_ptr<ClosedLidController> controller;
};

// The controller as the application builds it, on the application's loop, finds an enabled
// unit, a lid and a helper answering the right version.
TEST_F(ClosedLidServicesFixture, theWiredControllerFindsAReadyHelper) {
    ASSERT_NE(startSystemd("ret = 'enabled'", "ret = (False, [])"), nullptr);
    auto upower = bus->startMock(MockSpec::upower());
    ASSERT_TRUE(upower) << upower.error();
    Wired wired(folder, systemBus());
    // Listening before make, so the controller's first connection finds the helper.
    ScriptedHelper helper{wired.configuration.socketPath, wired.loop};
    ClosedLidController& controller = wired.make();
    ASSERT_TRUE(test::runQtLoopUntil([&] { return controller.status() == HelperStatus::ready(); }));
    // Exactly one version question: the enabled unit and the lid needed nothing further.
    EXPECT_EQ(helper.count(HelperMethod::protocolVersion), 1);
}

// Without systemd nothing can start the helper: closed-lid mode says it needs systemd instead of
// offering a retry, and the log says why once, however often the status is asked for again.
TEST_F(ClosedLidServicesFixture, theWiredControllerWithoutSystemdSaysClosedLidNeedsIt) {
    // Only UPower is started; no mock owns systemd's name.
    auto upower = bus->startMock(MockSpec::upower());
    ASSERT_TRUE(upower) << upower.error();
    const auto kNeedsSystemd =
        HelperStatus::unsupported(ClosedLidUnsupportedReason::noServiceManager);
    Wired wired(folder, systemBus());
    ClosedLidController& controller = wired.make();
    const auto& session = wired.session;
    const auto& logger = wired.logger;
    // Waits for at least the given number of session updates together with the noServiceManager
    // status, so retry and refreshStatus each have to publish again.
    const auto settles = [&](std::size_t updates) {
        return test::runQtLoopUntil([&] {
            return session->updates.size() >= updates && controller.status() == kNeedsSystemd;
        });
    };
    ASSERT_TRUE(settles(1));
    controller.retry();
    ASSERT_TRUE(settles(2));
    controller.refreshStatus();
    ASSERT_TRUE(settles(3));

    // One line across three determinations of the status.
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines.front().category, "closed-lid");
    EXPECT_EQ(logger.lines.front().level, LogLevel::error);
    EXPECT_TRUE(logger.lines.front().message.starts_with(
        "Pas de systemd sur le bus : mode capot fermé indisponible "
        "(org.freedesktop.DBus.Error.ServiceUnknown"))
        << logger.lines.front().message;
}

} // namespace
} // namespace tarnel::closedlid_test
