/*
 * Tests the desktop inhibitors that keep the computer awake, against mock D-Bus services on a
 * private bus. Each chain case starts some services, builds the inhibitors through
 * desktopInhibitors and takes one chain from them. It expects the first running service in the
 * chain's order to be the only one asked to Inhibit, with that service's own arguments. Dropping
 * the hold it returned must then send exactly one matching release. Two more tests cover a portal
 * that answers with an error, which gives way to the session manager, and the logind idle-sleep
 * block, which is listed while held and gone once dropped.
 */
#include "DesktopServiceMocks.h"
#include "QtTestLoop.h"
#include "System/Assertions/DBusInhibitor.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DesktopService;
using test::PrivateBus;

// The name and reason every granting service is expected to receive, and that logind lists as who
// and why.
const InhibitorIdentity kIdentity{"Tarnel", "Tarnel: keeping the computer awake"};

// Picks which member of the desktopInhibitors result a case exercises.
enum class Chain { idleSuspend, displayIdle };

struct ChainCase {
    const char* name;
    Chain chain;
    // Services started on the private bus before the chain is built. An empty list leaves nothing
    // to answer.
    std::vector<DesktopService> running;
    // The service that grants; absent when none does.
    std::optional<DesktopService> granter;
};

// Each case gets its own private bus, so no service of the real session can answer in place of the
// mocks.
class InhibitorChainTest : public ::testing::TestWithParam<ChainCase> {
protected:
    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        for (auto service : GetParam().running) {
            auto* mock = test::startDesktopService(*bus_, service);
            ASSERT_NE(mock, nullptr);
            // Kept by service, so the test can find the granter's mock and check that every other
            // mock was left alone.
            mocks_[service] = mock;
        }
    }

    // Both connections go to the same private bus. The chain the case does not use is dropped with
    // the rest of the result.
    std::unique_ptr<Inhibitor> chain() {
        auto inhibitors = desktopInhibitors(bus_->connect(BusKind::session),
                                            bus_->connect(BusKind::system), kIdentity);
        return GetParam().chain == Chain::idleSuspend ? std::move(inhibitors.idleSuspend)
                                                      : std::move(inhibitors.displayIdle);
    }

    // Fails if the callback runs before acquire returns, since the answer must come through the
    // event loop. Then it spins the loop until the answer arrives.
    Inhibitor::Result acquire(Inhibitor& inhibitor) {
        std::optional<Inhibitor::Result> result;
        inhibitor.acquire([&](Inhibitor::Result answer) { result = std::move(answer); });
        EXPECT_FALSE(result) << "answered inside the call";
        EXPECT_TRUE(test::runQtLoopUntil([&] { return result.has_value(); }));
        // A missing answer becomes an error result, so the caller's checks fail instead of reading
        // an empty optional.
        return result ? std::move(*result) : std::unexpected(std::string("no answer"));
    }

    std::unique_ptr<PrivateBus> bus_;
    std::map<DesktopService, test::DBusMock*> mocks_;
};

// What the granting service must have been asked, and how the release reaches it.
void expectInhibitCall(test::DBusMock& mock, DesktopService service, Chain chain) {
    // Exactly one Inhibit call is allowed on the granter. A retry or a double request fails here.
    const auto calls = mock.methodCalls("Inhibit");
    ASSERT_TRUE(calls) << calls.error();
    ASSERT_EQ(calls->size(), 1u);
    const auto& args = calls->front().args;
    switch (service) {
    case DesktopService::portal:
        // For the portal only the flags argument at index 1 is checked: 4 for the idleSuspend
        // chain and 8 for displayIdle.
        EXPECT_EQ(args.value(1).toUInt(), chain == Chain::idleSuspend ? 4u : 8u);
        break;
    case DesktopService::gnomeSession:
        // The session manager takes the name first, the reason third and the flags fourth. Index 1
        // goes unchecked.
        EXPECT_EQ(args.value(0).toString(), kIdentity.appName);
        EXPECT_EQ(args.value(2).toString(), kIdentity.reason);
        EXPECT_EQ(args.value(3).toUInt(), 4u);
        break;
    default:
        // The power-management and screen-saver services both take the name and the reason as
        // their first two arguments.
        EXPECT_EQ(args.value(0).toString(), kIdentity.appName);
        EXPECT_EQ(args.value(1).toString(), kIdentity.reason);
        break;
    }
}

bool released(test::DBusMock& mock, DesktopService service) {
    switch (service) {
    // A portal hold is released by calling Close on the request object. Its path is built from the
    // handle_token that the Inhibit call put in its options map, so the Inhibit call is read
    // first.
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
        // The release must carry the cookie the mock handed out, and must be sent just once.
        const auto calls = mock.methodCalls("Uninhibit").value_or(std::vector<test::MockCall>{});
        return calls.size() == 1 && calls.front().args.value(0).toUInt() == test::kGnomeCookie;
    }
    case DesktopService::powerManagement: {
        // This service spells the call UnInhibit, unlike the session manager's Uninhibit.
        const auto calls = mock.methodCalls("UnInhibit").value_or(std::vector<test::MockCall>{});
        return calls.size() == 1 &&
               calls.front().args.value(0).toUInt() == test::kPowerManagementCookie;
    }
    case DesktopService::screenSaver: {
        const auto calls = mock.methodCalls("UnInhibit").value_or(std::vector<test::MockCall>{});
        return calls.size() == 1 &&
               calls.front().args.value(0).toUInt() == test::kScreenSaverCookie;
    }
    // A mutter grant never counts as released here. No case below names it as granter.
    case DesktopService::mutter:
        break;
    }
    return false;
}

TEST_P(InhibitorChainTest, theFirstServiceThatRunsGrantsAndTheHoldReleasesItOnce) {
    auto inhibitor = chain();
    auto result = acquire(*inhibitor);
    const auto& granter = GetParam().granter;
    // With no service running, the chain's refusal carries the bus's ServiceUnknown error name.
    if (!granter) {
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), "org.freedesktop.DBus.Error.ServiceUnknown");
        return;
    }
    ASSERT_TRUE(result) << result.error();
    auto& mock = *mocks_.at(*granter);
    expectInhibitCall(mock, *granter, GetParam().chain);
    // Services lower in the chain must not be asked at all once a higher one grants.
    for (const auto& [service, other] : mocks_) {
        if (service != *granter) {
            EXPECT_EQ(test::callCount(*other, "Inhibit"), 0u);
        }
    }
    // While the hold is alive, no release may have been sent.
    EXPECT_FALSE(released(mock, *granter));
    // Dropping the hold inside the result sends the release. It travels over the bus, so the loop
    // is spun until the mock has seen it.
    result->reset();
    EXPECT_TRUE(test::runQtLoopUntil([&] { return released(mock, *granter); }));
}

// The granters listed give the order of preference: the portal first, then the session manager,
// then power management for suspend. For the display, the portal comes before the screen saver.
INSTANTIATE_TEST_SUITE_P(
    Services, InhibitorChainTest,
    ::testing::Values(
        ChainCase{
            "suspendAllRunningUsesThePortal",
            Chain::idleSuspend,
            {DesktopService::portal, DesktopService::gnomeSession, DesktopService::powerManagement},
            DesktopService::portal},
        ChainCase{"suspendWithoutPortalUsesGnome",
                  Chain::idleSuspend,
                  {DesktopService::gnomeSession, DesktopService::powerManagement},
                  DesktopService::gnomeSession},
        ChainCase{"suspendWithPowerManagementOnly",
                  Chain::idleSuspend,
                  {DesktopService::powerManagement},
                  DesktopService::powerManagement},
        ChainCase{"suspendWithNothingIsRefused", Chain::idleSuspend, {}, std::nullopt},
        ChainCase{"displayUsesThePortal",
                  Chain::displayIdle,
                  {DesktopService::portal, DesktopService::screenSaver},
                  DesktopService::portal},
        ChainCase{"displayWithoutPortalUsesTheScreenSaver",
                  Chain::displayIdle,
                  {DesktopService::screenSaver},
                  DesktopService::screenSaver},
        ChainCase{"displayWithNothingIsRefused", Chain::displayIdle, {}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InhibitorFallbackTest, aPortalThatAnswersAnErrorGivesWayToTheSessionManager) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    // The portal is started from its usual spec, and then its Inhibit is replaced by one that
    // raises NotAllowed.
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
    // Success here can only come from the session manager, because the portal always raises.
    EXPECT_TRUE(*result);
    EXPECT_EQ(test::callCount(*gnome, "Inhibit"), 1u);
}

TEST(LogindIdleAssertionTest, holdsAnIdleSleepBlockUntilTheHoldIsGone) {
    auto bus = PrivateBus::start();
    ASSERT_TRUE(bus) << bus.error();
    // The logind mock is the only service started, so the idle-sleep inhibitor has no other
    // service to turn to.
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
    // The hold must be a blocking idle:sleep inhibitor that names this application and its reason.
    EXPECT_EQ(listed.front().what, "idle:sleep");
    EXPECT_EQ(listed.front().mode, "block");
    EXPECT_EQ(listed.front().who, kIdentity.appName);
    EXPECT_EQ(listed.front().why, kIdentity.reason);
    // Resetting the optional destroys the result and the hold it owns. Logind's list must then
    // empty out.
    result.reset();
    EXPECT_TRUE(test::runQtLoopUntil([&] { return test::logindInhibitors(**logind).empty(); }));
}

} // namespace
} // namespace tarnel
