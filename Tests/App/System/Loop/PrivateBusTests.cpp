/*
 * Exercises PrivateBus, which gives each test its own system and session buses and starts dbusmock
 * services on them. These services come from templates or are built ad hoc with added methods,
 * properties and objects. The tests check that each mock owns its name only on its own bus, and
 * that the bus addresses are exported to the environment and put back afterwards. They also check
 * that a logind inhibitor lasts as long as its descriptor and that a killed mock leaves the bus.
 * Every test starts its own bus, so no state passes between tests.
 */
#include "MockedServices.h"
#include "PrivateBus.h"
#include "QtTestLoop.h"

#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <cstdlib>
#include <gtest/gtest.h>
#include <signal.h>

namespace tarnel::test {
namespace {

// `name` becomes the test-name suffix through the instantiation's lambda.
struct TemplateCase {
    const char* name;
    MockSpec spec;
};

class PrivateBusTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

// Each template must own its name on the bus it declares and on no other, and its call log must
// show that it has answered.
TEST_P(PrivateBusTemplateTest, templateComesUpOnItsOwnBusOnly) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    const auto& spec = GetParam().spec;
    auto mock = (*bus)->startMock(spec);
    ASSERT_TRUE(mock) << mock.error();
    const auto other = spec.bus == BusKind::system ? BusKind::session : BusKind::system;
    EXPECT_TRUE((*bus)->hasOwner(spec.bus, spec.busName));
    EXPECT_FALSE((*bus)->hasOwner(other, spec.busName));
    EXPECT_TRUE((*mock)->calls()) << (*mock)->log();
}

INSTANTIATE_TEST_SUITE_P(Templates, PrivateBusTemplateTest,
                         ::testing::Values(TemplateCase{"upower", MockSpec::upower()},
                                           TemplateCase{"logind", MockSpec::logind()},
                                           TemplateCase{"notificationDaemon",
                                                        MockSpec::notificationDaemon()},
                                           TemplateCase{"polkitd", MockSpec::polkitd()}),
                         [](const auto& info) { return std::string(info.param.name); });

// The variables are preset, one to a dummy value and one unset, so the checks after the block can
// tell that both were put back as they were.
TEST(PrivateBusTest, exportsItsAddressesWhileRunningAndRestoresThemAfter) {
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/before", 1);
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::filesystem::path folder;
    {
        auto bus = PrivateBus::start();
        ASSERT_TRUE(bus) << bus.error();
        folder = (*bus)->folder();
        EXPECT_EQ(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"),
                  (*bus)->address(BusKind::system).toStdString());
        EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                  (*bus)->address(BusKind::session).toStdString());
        EXPECT_NE((*bus)->address(BusKind::system), (*bus)->address(BusKind::session));
    }
    EXPECT_STREQ(std::getenv("DBUS_SYSTEM_BUS_ADDRESS"), "unix:path=/nonexistent/before");
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    // The bus removes its folder when it is destroyed.
    EXPECT_FALSE(std::filesystem::exists(folder));
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

TEST(PrivateBusTest, adHocMockAnswersAddedMethodsAndRecordsTheirCalls) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto mock = (*bus)->startMock(MockSpec::adHoc(BusKind::session, "org.example.Thing",
                                                  "/org/example/Thing", "org.example.Thing"));
    ASSERT_TRUE(mock) << mock.error();
    // The method takes one uint32 and returns twice its value, so the call below with 21 must
    // return 42.
    ASSERT_TRUE((*mock)->addMethod("org.example.Thing", "Double", "u", "u", "ret = args[0] * 2"));
    ASSERT_TRUE((*mock)->addProperty("org.example.Thing", "Level", 3));

    auto connection = (*bus)->connect(BusKind::session);
    auto call = QDBusMessage::createMethodCall("org.example.Thing", "/org/example/Thing",
                                               "org.example.Thing", "Double");
    // The argument is an unsigned int, so it goes over D-Bus as uint32 and matches the "u"
    // signature.
    call << 21u;
    const auto reply = connection.call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_EQ(reply.arguments().value(0).toUInt(), 42u);

    const auto calls = (*mock)->methodCalls("Double");
    ASSERT_TRUE(calls) << calls.error();
    ASSERT_EQ(calls->size(), 1u);
    EXPECT_EQ(calls->front().args.value(0).toUInt(), 21u);

    ASSERT_TRUE((*mock)->setProperty("org.example.Thing", "Level", 5));
    EXPECT_EQ((*mock)->property("org.example.Thing", "Level").value_or(QVariant()).toInt(), 5);
    // The added object lives under its own path with its own interface, a property and a method,
    // and `call` reaches it by that path.
    ASSERT_TRUE((*mock)->addObject("/org/example/Thing/Part", "org.example.Part", {{"Size", 7}},
                                   {{"Grow", "", "u", "ret = 8"}}));
    const auto grown = (*mock)->call("org.example.Part", "Grow", {}, "/org/example/Thing/Part");
    ASSERT_TRUE(grown) << grown.error();
    EXPECT_EQ(grown->value(0).toUInt(), 8u);

    ASSERT_TRUE((*mock)->clearCalls());
    // The fallback holds one element, so a failed query fails this check instead of passing as
    // empty.
    EXPECT_TRUE((*mock)->methodCalls("Double").value_or(std::vector<MockCall>{{}}).empty());
}

TEST(PrivateBusTest, logindInhibitorIsListedUntilItsDescriptorCloses) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto logind = (*bus)->startMock(MockSpec::logind());
    ASSERT_TRUE(logind) << logind.error();
    auto connection = (*bus)->connect(BusKind::system);
    auto call = QDBusMessage::createMethodCall("org.freedesktop.login1", "/org/freedesktop/login1",
                                               "org.freedesktop.login1.Manager", "Inhibit");
    // The arguments to Inhibit are: what is blocked, who asks, why, and the mode.
    call << "sleep"
         << "Tests"
         << "checking"
         << "delay";
    auto reply = connection.call(call);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    auto fd = reply.arguments().value(0).value<QDBusUnixFileDescriptor>();
    ASSERT_TRUE(fd.isValid());

    // Returns -1 when listing fails, so a failed query is never mistaken for a count of zero.
    auto count = [&] {
        const auto listed = test::listLogindInhibitors(**logind);
        return listed ? static_cast<int>(listed->size()) : -1;
    };
    EXPECT_EQ(count(), 1);
    // The reply's arguments also hold the descriptor, so both must be dropped before it closes and
    // the mock logind forgets the inhibitor.
    fd = QDBusUnixFileDescriptor();
    reply = QDBusMessage();
    EXPECT_TRUE(runQtLoopUntil([&] { return count() == 0; }));
}

TEST(PrivateBusTest, killedMockLeavesTheBus) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto upower = (*bus)->startMock(MockSpec::upower());
    ASSERT_TRUE(upower) << upower.error();
    (*upower)->kill();
    // Losing the name takes a moment after the kill, so this waits for it rather than checking
    // once.
    EXPECT_TRUE(runQtLoopUntil(
        [&] { return !(*bus)->hasOwner(BusKind::system, "org.freedesktop.UPower"); }));
}

} // namespace
} // namespace tarnel::test
