/*
 * Tests DesktopDisplayPower on a private bus, where turning the display off or waking it goes
 * through Mutter's PowerSaveMode, the screen saver's SimulateUserActivity or an xset program,
 * depending on which mock services own their names. Each parameterized case starts its listed
 * mocks, makes one call, and spins the Qt loop until the callback answers. It then checks which of
 * the three effects happened. A separate test gives a program path that does not exist and expects
 * the launch error text back through the callback. The wake-signal suite emits a signal from one
 * mock and checks whether the setOnScreensWake callback runs.
 */
#include "DesktopServiceMocks.h"
#include "QtTestLoop.h"
#include "System/Assertions/DesktopDisplayPower.h"
#include "TempTree.h"

#include <QDBusConnectionInterface>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DesktopService;
using test::PrivateBus;

enum class Action { turnOff, wake };

// An empty xsetArguments means the argv file must stay empty, and an empty powerSaveMode means the
// property is not read. simulatesActivity is checked only when a screen saver mock runs.
struct DisplayCase {
    const char* name;
    // An empty list leaves no desktop service on the bus, so only the xset program can act; the
    // dpms cases rely on this.
    std::vector<DesktopService> running;
    Action action;
    // What must happen: the stub's arguments, Mutter's new mode, or a declared user activity.
    std::optional<std::string> xsetArguments;
    std::optional<int> powerSaveMode;
    bool simulatesActivity;
};

class DesktopDisplayPowerTest : public ::testing::TestWithParam<DisplayCase> {
protected:
    void SetUp() override {
        // A fresh bus per test keeps mocks and their recorded calls from one case out of the next.
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        // A stand-in for xset that writes down its arguments.
        tree_.write("xset", "#!/bin/sh\necho \"$@\" >> " + (tree_.root() / "argv").string());
        ::chmod((tree_.root() / "xset").c_str(), 0700);
    }

    // Only the first line is read, so a second run of the script, which appends, goes unseen. A
    // missing file leaves the stream failed and returns an empty string.
    std::string recordedArguments() const {
        std::ifstream file(tree_.root() / "argv");
        std::string line;
        std::getline(file, line);
        return line;
    }

    std::unique_ptr<PrivateBus> bus_;
    // Holds the script and the argv file it appends to; recordedArguments reads from the same
    // root.
    test::TempTree tree_;
};

TEST_P(DesktopDisplayPowerTest, usesWhatTheDesktopOffers) {
    const auto& param = GetParam();
    std::map<DesktopService, test::DBusMock*> mocks;
    for (auto service : param.running) {
        // startDesktopService returns nullptr after adding its own failure, so the assertion stops
        // the test before a null mock is used.
        mocks[service] = test::startDesktopService(*bus_, service);
        ASSERT_NE(mocks[service], nullptr);
    }
    DesktopDisplayPower display(bus_->connect(BusKind::session),
                                QString::fromStdString((tree_.root() / "xset").string()));
    // The outer optional separates "callback not called yet" from its answer; the loop below waits
    // on has_value.
    std::optional<std::expected<void, std::string>> result;
    const auto done = [&](std::expected<void, std::string> answer) {
        result = answer;
    };
    param.action == Action::turnOff ? display.turnOff(done) : display.wake(done);
    ASSERT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
    // Every case here expects success; the failing launch is covered by the separate test below.
    EXPECT_TRUE(*result);

    if (param.xsetArguments) {
        // Waits for the script to write its file rather than assuming it already has when the
        // callback runs.
        EXPECT_TRUE(test::runQtLoopUntil([&] { return !recordedArguments().empty(); }));
        EXPECT_EQ(recordedArguments(), *param.xsetArguments);
    } else {
        // An absence cannot be awaited, so the loop runs a fixed 200 ms to give a stray launch
        // time to write before checking that nothing was written.
        test::runQtLoopFor(std::chrono::milliseconds(200));
        EXPECT_EQ(recordedArguments(), "");
    }
    if (param.powerSaveMode) {
        // at() throws rather than inserting a null entry if a case sets powerSaveMode without
        // running the mutter mock.
        const auto mode = mocks.at(DesktopService::mutter)
                              ->property("org.gnome.Mutter.DisplayConfig", "PowerSaveMode");
        ASSERT_TRUE(mode) << mode.error();
        EXPECT_EQ(mode->toInt(), *param.powerSaveMode);
    }
    // onThroughMutter runs the screen saver too and expects zero SimulateUserActivity calls, so
    // Mutter takes precedence when both are present.
    if (mocks.contains(DesktopService::screenSaver)) {
        EXPECT_EQ(test::callCount(*mocks.at(DesktopService::screenSaver), "SimulateUserActivity"),
                  param.simulatesActivity ? 1u : 0u);
    }
}

// Turning off sets PowerSaveMode to 3 with Mutter, or runs "dpms force off" with no service.
// Waking sets it to 0 with Mutter, simulates one user activity with only the screen saver, or runs
// "dpms force on" with neither. Each generated test is named after the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Desktops, DesktopDisplayPowerTest,
    ::testing::Values(
        DisplayCase{
            "offThroughMutter", {DesktopService::mutter}, Action::turnOff, std::nullopt, 3, false},
        DisplayCase{"offThroughDpmsWithoutMutter",
                    {},
                    Action::turnOff,
                    "dpms force off",
                    std::nullopt,
                    false},
        DisplayCase{"onThroughMutter",
                    {DesktopService::mutter, DesktopService::screenSaver},
                    Action::wake,
                    std::nullopt,
                    0,
                    false},
        DisplayCase{"onThroughUserActivityWithoutMutter",
                    {DesktopService::screenSaver},
                    Action::wake,
                    std::nullopt,
                    std::nullopt,
                    true},
        DisplayCase{
            "onThroughDpmsWithNeither", {}, Action::wake, "dpms force on", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The path does not exist, so the launch fails, and the callback must carry the system's message
// for a missing file as its error text.
TEST(DesktopDisplayPowerLaunchTest, aProgramThatCannotStartGivesItsErrorDescription) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    DesktopDisplayPower display((*bus)->connect(BusKind::session), "/nonexistent/xset");
    std::optional<std::expected<void, std::string>> result;
    display.turnOff([&](std::expected<void, std::string> answer) { result = answer; });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error(), "No such file or directory");
}

// One signal emitted by one mock, with its D-Bus signature and arguments, and whether it must
// count as the screens coming back on.
struct WakeSignalCase {
    const char* name;
    DesktopService service;
    QString interface;
    QString signal;
    QString signature;
    QVariantList arguments;
    bool wakes;
};

class DesktopScreensWakeTest : public ::testing::TestWithParam<WakeSignalCase> {};

TEST_P(DesktopScreensWakeTest, announcesScreensThatCameBackOn) {
    const auto& param = GetParam();
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto* mock = test::startDesktopService(**bus, param.service);
    ASSERT_NE(mock, nullptr);
    auto connection = (*bus)->connect(BusKind::session);
    DesktopDisplayPower display(connection, "/nonexistent/xset");
    int wakes = 0;
    display.setOnScreensWake([&] { ++wakes; });
    // The bus handles one connection's messages in order: once this answer is back, the signal's
    // match rule is in place.
    connection.interface()->isServiceRegistered("org.example.Nobody");
    ASSERT_TRUE(mock->emitSignal(param.interface, param.signal, param.signature, param.arguments));
    if (param.wakes) {
        EXPECT_TRUE(test::runQtLoopUntil([&] { return wakes == 1; }));
    } else {
        // A signal that must not wake anything cannot be awaited, so the loop runs 300 ms and then
        // checks that the counter stayed at zero.
        test::runQtLoopFor(std::chrono::milliseconds(300));
        EXPECT_EQ(wakes, 0);
    }
}

// PropertiesChanged is sent on the Properties interface; kMutter goes in its first argument to
// name the interface whose property changed.
const QString kProperties = "org.freedesktop.DBus.Properties";
const QString kMutter = "org.gnome.Mutter.DisplayConfig";

// PropertiesChanged carrying PowerSaveMode 0 counts as a wake and 3 does not; ActiveChanged(false)
// counts as a wake and ActiveChanged(true) does not.
INSTANTIATE_TEST_SUITE_P(
    Signals, DesktopScreensWakeTest,
    ::testing::Values(
        WakeSignalCase{"mutterPowerSaveOn", DesktopService::mutter, kProperties,
                       "PropertiesChanged", "sa{sv}as",
                       QVariantList{kMutter, QVariantMap{{"PowerSaveMode", 0}}, QStringList{}},
                       true},
        WakeSignalCase{"mutterPowerSaveOff", DesktopService::mutter, kProperties,
                       "PropertiesChanged", "sa{sv}as",
                       QVariantList{kMutter, QVariantMap{{"PowerSaveMode", 3}}, QStringList{}},
                       false},
        WakeSignalCase{"screenSaverEnded", DesktopService::screenSaver,
                       "org.freedesktop.ScreenSaver", "ActiveChanged", "b", QVariantList{false},
                       true},
        WakeSignalCase{"screenSaverStarted", DesktopService::screenSaver,
                       "org.freedesktop.ScreenSaver", "ActiveChanged", "b", QVariantList{true},
                       false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel
