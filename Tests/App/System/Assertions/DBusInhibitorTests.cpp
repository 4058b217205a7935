#include "DesktopServiceMocks.h"
#include "QtTestLoop.h"
#include "System/Assertions/DBusInhibitor.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DesktopService;
using test::PrivateBus;

const InhibitorIdentity kIdentity{"Tarnel", "com.vornstead.app",
                                  "Tarnel: keeping the computer awake"};

enum class Chain { idleSuspend, displayIdle };

struct ChainCase {
    const char* name;
    Chain chain;
    std::vector<DesktopService> running;
    // The service that grants; absent when none does.
    std::optional<DesktopService> granter;
};

void PrintTo(const ChainCase& value, std::ostream* out) {
    *out << value.name;
}

class InhibitorChainTest : public ::testing::TestWithParam<ChainCase> {
protected:
    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        for (auto service : GetParam().running) {
            auto* mock = test::startDesktopService(*bus_, service);
            ASSERT_NE(mock, nullptr);
            mocks_[service] = mock;
        }
    }

    std::unique_ptr<Inhibitor> chain() {
        auto inhibitors = desktopInhibitors(bus_->connect(BusKind::session),
                                            bus_->connect(BusKind::system), kIdentity);
        return GetParam().chain == Chain::idleSuspend ? std::move(inhibitors.idleSuspend)
                                                      : std::move(inhibitors.displayIdle);
    }

    Inhibitor::Result acquire(Inhibitor& inhibitor) {
        std::optional<Inhibitor::Result> result;
        inhibitor.acquire([&](Inhibitor::Result answer) { result = std::move(answer); });
        EXPECT_FALSE(result) << "answered inside the call";
        EXPECT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
        return result ? std::move(*result) : std::unexpected(std::string("no answer"));
    }

    std::unique_ptr<PrivateBus> bus_;
    std::map<DesktopService, test::DBusMock*> mocks_;
};

// What the granting service must have been asked, and how the release reaches it.
void expectInhibitCall(test::DBusMock& mock, DesktopService service, Chain chain) {
    const auto calls = mock.methodCalls("Inhibit");
    ASSERT_TRUE(calls) << calls.error();
    ASSERT_EQ(calls->size(), 1u);
    const auto& args = calls->front().args;
    switch (service) {
    case DesktopService::portal:
        EXPECT_EQ(args.value(1).toUInt(), chain == Chain::idleSuspend ? 4u : 8u);
        break;
    case DesktopService::gnomeSession:
        EXPECT_EQ(args.value(0).toString(), kIdentity.appId);
        EXPECT_EQ(args.value(2).toString(), kIdentity.reason);
        EXPECT_EQ(args.value(3).toUInt(), chain == Chain::idleSuspend ? 4u : 8u);
        break;
    default:
        EXPECT_EQ(args.value(0).toString(), kIdentity.appId);
        EXPECT_EQ(args.value(1).toString(), kIdentity.reason);
        break;
    }
}

bool released(test::DBusMock& mock, DesktopService service) {
    switch (service) {
    case DesktopService::portal: {
        const auto calls = mock.methodCalls("Inhibit");
        if (!calls || calls->empty()) {
            return false;
        }
        return test::callCount(
                   mock, "Close",
                   test::portalRequestPath(qdbus_cast<QVariantMap>(calls->front().args.value(2))
                                               .value("handle_token")
                                               .toString())) == 1;
    }
    case DesktopService::gnomeSession: {
        const auto calls = mock.methodCalls("Uninhibit").value_or(std::vector<test::MockCall>{});
        return calls.size() == 1 && calls.front().args.value(0).toUInt() == test::kGnomeCookie;
    }
    case DesktopService::powerManagement: {
        const auto calls = mock.methodCalls("UnInhibit").value_or(std::vector<test::MockCall>{});
        return calls.size() == 1 &&
               calls.front().args.value(0).toUInt() == test::kPowerManagementCookie;
    }
    case DesktopService::screenSaver: {
        const auto calls = mock.methodCalls("UnInhibit").value_or(std::vector<test::MockCall>{});
        return calls.size() == 1 &&
               calls.front().args.value(0).toUInt() == test::kScreenSaverCookie;
    }
    case DesktopService::mutter:
        break;
    }
    return false;
}

TEST_P(InhibitorChainTest, theFirstServiceThatRunsGrantsAndTheHoldReleasesItOnce) {
    auto inhibitor = chain();
    auto result = acquire(*inhibitor);
    const auto& granter = GetParam().granter;
    if (!granter) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "org.freedesktop.DBus.Error.ServiceUnknown");
        return;
    }
    ASSERT_TRUE(result) << result.error();
    auto& mock = *mocks_.at(*granter);
    expectInhibitCall(mock, *granter, GetParam().chain);
    for (const auto& [service, other] : mocks_) {
        if (service != *granter) {
            EXPECT_EQ(test::callCount(*other, "Inhibit"), 0u);
        }
    }
    EXPECT_FALSE(released(mock, *granter));
    result->reset();
    EXPECT_TRUE(test::runQtLoopUntil([&] { return released(mock, *granter); }));
}

INSTANTIATE_TEST_SUITE_P(
    Services, InhibitorChainTest,
    ::testing::Values(
        ChainCase{
            "suspendAllRunningUsesTheSessionManager",
            Chain::idleSuspend,
            {DesktopService::portal, DesktopService::gnomeSession, DesktopService::powerManagement},
            DesktopService::gnomeSession},
        ChainCase{"suspendWithoutSessionManagerUsesPowerManagement",
                  Chain::idleSuspend,
                  {DesktopService::portal, DesktopService::powerManagement},
                  DesktopService::powerManagement},
        ChainCase{"suspendWithThePortalOnly",
                  Chain::idleSuspend,
                  {DesktopService::portal},
                  DesktopService::portal},
        ChainCase{"suspendWithNothingIsRefused", Chain::idleSuspend, {}, std::nullopt},
        ChainCase{
            "displayAllRunningUsesTheSessionManager",
            Chain::displayIdle,
            {DesktopService::portal, DesktopService::gnomeSession, DesktopService::screenSaver},
            DesktopService::gnomeSession},
        ChainCase{"displayWithoutSessionManagerUsesTheScreenSaver",
                  Chain::displayIdle,
                  {DesktopService::portal, DesktopService::screenSaver},
                  DesktopService::screenSaver},
        ChainCase{"displayWithThePortalOnly",
                  Chain::displayIdle,
                  {DesktopService::portal},
                  DesktopService::portal},
        ChainCase{"displayWithNothingIsRefused", Chain::displayIdle, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InhibitorFallbackTest, aPortalThatAnswersAnErrorGivesWayToTheSessionManager) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto portal = (*bus)->startMock(test::desktopServiceSpec(DesktopService::portal));
    ASSERT_TRUE(portal) << portal.error();
    ASSERT_TRUE((*portal)->addMethod("org.freedesktop.portal.Inhibit", "Inhibit", "sua{sv}", "o",
                                     "raise dbus.exceptions.DBusException('no', "
                                     "name='org.freedesktop.portal.Error.NotAllowed')"));
    auto* gnome = test::startDesktopService(**bus, DesktopService::gnomeSession);
    ASSERT_NE(gnome, nullptr);
    auto inhibitors = desktopInhibitors((*bus)->connect(BusKind::session),
                                        (*bus)->connect(BusKind::system), kIdentity);
    std::optional<Inhibitor::Result> result;
    inhibitors.idleSuspend->acquire([&](Inhibitor::Result answer) { result = std::move(answer); });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    EXPECT_EQ(test::callCount(*gnome, "Inhibit"), 1u);
}

// The portal answers with a request object at once and says in the request's Response what
// became of it; only a 0 is a hold. A Response that never comes is a request given up on, and
// closed so that a later grant is not left behind.
struct PortalResponseCase {
    const char* name;
    // Python for the mock, after the request object `path` is made; empty: no Response.
    const char* respond;
    // The refusal's name; empty when granted.
    std::string refusal;
};

void PrintTo(const PortalResponseCase& value, std::ostream* out) {
    *out << value.name;
}

class PortalResponseTest : public ::testing::TestWithParam<PortalResponseCase> {};

TEST_P(PortalResponseTest, onlyAGrantedRequestIsAHold) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto portal = (*bus)->startMock(test::desktopServiceSpec(DesktopService::portal));
    ASSERT_TRUE(portal) << portal.error();
    ASSERT_TRUE((*portal)->addMethod(
        "org.freedesktop.portal.Inhibit", "Inhibit", "sua{sv}", "o",
        QStringLiteral("path = '/org/freedesktop/portal/desktop/request/1_1/' + "
                       "args[2]['handle_token']\n"
                       "self.AddObject(path, 'org.freedesktop.portal.Request', {}, "
                       "[('Close', '', '', '')])\n"
                       "%1\n"
                       "ret = dbus.ObjectPath(path)")
            .arg(QString::fromUtf8(GetParam().respond))));
    auto inhibitor =
        portalInhibitor((*bus)->connect(BusKind::session), kIdentity, inhibitFlags::suspend);
    std::optional<Inhibitor::Result> result;
    inhibitor->acquire([&](Inhibitor::Result answer) { result = std::move(answer); });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
    const auto calls = (*portal)->methodCalls("Inhibit");
    ASSERT_TRUE(calls && calls->size() == 1u);
    const auto request = test::portalRequestPath(
        qdbus_cast<QVariantMap>(calls->front().args.value(2)).value("handle_token").toString());
    if (GetParam().refusal.empty()) {
        ASSERT_TRUE(*result) << result->error();
        EXPECT_EQ((**result)->grantedBy(), "org.freedesktop.portal.Desktop");
        result.reset();
    } else {
        ASSERT_FALSE(*result);
        EXPECT_EQ(result->error(), GetParam().refusal);
    }
    // A request that was answered at all is closed once, by the hold or by giving up; one the
    // portal refused is gone already.
    const std::size_t closes = GetParam().refusal.starts_with("org.freedesktop.portal") ? 0 : 1;
    EXPECT_TRUE(test::runQtLoopUntil(
        [&] { return test::callCount(**portal, "Close", request) == closes; }));
}

INSTANTIATE_TEST_SUITE_P(
    Responses, PortalResponseTest,
    ::testing::Values(
        PortalResponseCase{"granted",
                           "objects[path].EmitSignal('org.freedesktop.portal.Request', "
                           "'Response', 'ua{sv}', [dbus.UInt32(0), dbus.Dictionary({}, "
                           "signature='sv')])",
                           ""},
        PortalResponseCase{"grantedAfterTheAnswer",
                           "from gi.repository import GLib\n"
                           "GLib.timeout_add(300, lambda request=objects[path]: request.EmitSignal("
                           "'org.freedesktop.portal.Request', 'Response', 'ua{sv}', "
                           "[dbus.UInt32(0), dbus.Dictionary({}, signature='sv')]) and False)",
                           ""},
        PortalResponseCase{"backendFailed",
                           "objects[path].EmitSignal('org.freedesktop.portal.Request', "
                           "'Response', 'ua{sv}', [dbus.UInt32(2), dbus.Dictionary({}, "
                           "signature='sv')])",
                           "org.freedesktop.portal.Error.Failed"},
        PortalResponseCase{"cancelled",
                           "objects[path].EmitSignal('org.freedesktop.portal.Request', "
                           "'Response', 'ua{sv}', [dbus.UInt32(1), dbus.Dictionary({}, "
                           "signature='sv')])",
                           "org.freedesktop.portal.Error.Cancelled"},
        PortalResponseCase{"neverAnswered", "", "org.freedesktop.DBus.Error.NoReply"}),
    [](const auto& info) { return std::string(info.param.name); });

// GNOME's session manager that does not answer in time is asked again later, never bypassed
// through the portal: the gtk backend would pass the request on to that same session manager
// without the application's id, which it refuses, while the portal answers a grant.
TEST(InhibitorFallbackTest, aSessionManagerThatDoesNotAnswerIsNotBypassed) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto* gnome = test::startDesktopService(**bus, DesktopService::gnomeSession);
    ASSERT_NE(gnome, nullptr);
    auto* portal = test::startDesktopService(**bus, DesktopService::portal);
    ASSERT_NE(portal, nullptr);
    auto inhibitors = desktopInhibitors((*bus)->connect(BusKind::session),
                                        (*bus)->connect(BusKind::system), kIdentity);
    gnome->stall();
    std::optional<Inhibitor::Result> result;
    inhibitors.idleSuspend->acquire([&](Inhibitor::Result answer) { result = std::move(answer); });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
    gnome->resume();
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error(), "org.freedesktop.DBus.Error.NoReply");
    EXPECT_EQ(test::callCount(*portal, "Inhibit"), 0u);
}

TEST(LogindIdleAssertionTest, holdsAnIdleSleepBlockUntilTheHoldIsGone) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    auto logind = (*bus)->startMock(test::MockSpec::logind());
    ASSERT_TRUE(logind) << logind.error();
    auto inhibitors = desktopInhibitors((*bus)->connect(BusKind::session),
                                        (*bus)->connect(BusKind::system), kIdentity);
    std::optional<Inhibitor::Result> result;
    inhibitors.logindIdleSleep->acquire(
        [&](Inhibitor::Result answer) { result = std::move(answer); });
    ASSERT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
    ASSERT_TRUE(*result) << result->error();
    const auto listed = test::logindInhibitors(**logind);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().what, "idle:sleep");
    EXPECT_EQ(listed.front().mode, "block");
    EXPECT_EQ(listed.front().who, kIdentity.appName);
    EXPECT_EQ(listed.front().why, kIdentity.reason);
    result.reset();
    EXPECT_TRUE(test::runQtLoopUntil([&] { return test::logindInhibitors(**logind).empty(); }));
}

} // namespace
} // namespace tarnel
