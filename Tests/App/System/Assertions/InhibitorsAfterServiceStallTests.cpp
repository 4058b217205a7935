// A session that starts while logind or the desktop portal hangs: the Inhibit calls go
// unanswered past their time, then the service runs again and answers them late. What it
// granted late must be given back (logind's descriptor closed, the portal's request closed
// through its handle), and while the session wants its hold it must keep asking until exactly one
// is held, and say so in the log. The services are dbusmock processes stopped with SIGSTOP.
#include "DesktopServiceMocks.h"
#include "QtTestLoop.h"
#include "RecordingLogger.h"
#include "System/Assertions/DBusInhibitor.h"
#include "System/Assertions/PowerAssertionController.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace tarnel {
namespace {

using test::BusKind;
using test::DBusMock;
using test::DesktopService;
using test::PrivateBus;

enum class Stalled { logind, portal };

struct StallCase {
    const char* name;
    Stalled stalled;
    // How many of the session's inhibitions the service grants.
    std::size_t grants;
    // Sorted "category: message".
    std::vector<std::string> log;
};

void PrintTo(const StallCase& value, std::ostream* out) {
    *out << value.name;
}

constexpr PowerRequirements kSessionHolds{true, true, false, false};
// Beyond the longest wait between two requests.
constexpr Seconds kLongerThanAnyRetryWait{120};

class InhibitorsAfterServiceStallTest : public ::testing::TestWithParam<StallCase> {
protected:
    void SetUp() override {
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus_ = std::move(*started);
        auto logind = bus_->startMock(test::MockSpec::logind());
        ASSERT_TRUE(logind) << logind.error();
        logind_ = *logind;
        portal_ = test::startDesktopService(*bus_, DesktopService::portal);
        ASSERT_NE(portal_, nullptr);
        assertions_ = std::make_unique<test::AssertionsOnBuses>(
            bus_->connect(BusKind::session), bus_->connect(BusKind::system), logger_);
        controller_ = &assertions_->controller;
    }

    DBusMock& stalledService() {
        return GetParam().stalled == Stalled::logind ? *logind_ : *portal_;
    }

    std::size_t logindBlocks() {
        const auto listed = test::logindInhibitors(*logind_);
        return static_cast<std::size_t>(std::ranges::count_if(listed, [](const auto& entry) {
            return entry.what == "idle:sleep" && entry.mode == "block";
        }));
    }

    // The portal's requests with these flags, as the portal sees them: asked for, and of those
    // the ones closed through their handle.
    struct PortalRequests {
        std::size_t asked = 0;
        std::size_t closed = 0;
        std::size_t open() const { return asked - closed; }
    };
    PortalRequests portalRequests(unsigned flags) {
        PortalRequests requests;
        for (const auto& call :
             portal_->methodCalls("Inhibit").value_or(std::vector<test::MockCall>{})) {
            if (call.args.value(1).toUInt() != flags) {
                continue;
            }
            ++requests.asked;
            const auto token =
                qdbus_cast<QVariantMap>(call.args.value(2)).value("handle_token").toString();
            requests.closed += std::min<std::size_t>(
                test::callCount(*portal_, "Close", test::portalRequestPath(token)), 1);
        }
        return requests;
    }

    // What the stalled service holds for the session: one per inhibition it grants.
    std::vector<std::size_t> heldByTheStalledService() {
        if (GetParam().stalled == Stalled::logind) {
            return {logindBlocks()};
        }
        return {portalRequests(inhibitFlags::suspend).open(),
                portalRequests(inhibitFlags::idle).open()};
    }

    // Everything the service granted late has been given back.
    bool lateGrantsGivenBack() {
        if (GetParam().stalled == Stalled::logind) {
            return logindBlocks() == 0;
        }
        const auto suspend = portalRequests(inhibitFlags::suspend);
        const auto idle = portalRequests(inhibitFlags::idle);
        return suspend.asked == 1 && suspend.closed == 1 && idle.asked == 1 && idle.closed == 1;
    }

    bool holdsEverything() const {
        return controller_->holdsSystemAssertion() && controller_->holdsDisplayAssertion();
    }

    std::unique_ptr<PrivateBus> bus_;
    DBusMock* logind_ = nullptr;
    DBusMock* portal_ = nullptr;
    test::RecordingLogger logger_;
    std::unique_ptr<test::AssertionsOnBuses> assertions_;
    PowerAssertionController* controller_ = nullptr;
};

TEST_P(InhibitorsAfterServiceStallTest, theLateGrantIsGivenBackAndAnotherRequestHoldsOne) {
    const auto& param = GetParam();
    stalledService().stall();
    controller_->apply(kSessionHolds);
    // Each inhibition the stalled service grants times out once; the service is asked nothing
    // else meanwhile, which would wait as long.
    ASSERT_TRUE(test::runQtLoopUntil([&] { return logger_.lines.size() == param.grants; }))
        << "the requests never timed out";
    stalledService().resume();

    EXPECT_TRUE(test::runQtLoopUntil([&] { return lateGrantsGivenBack(); }))
        << "a late grant was left behind";
    assertions_->timer.advance(kLongerThanAnyRetryWait);
    ASSERT_TRUE(test::runQtLoopUntil([&] { return holdsEverything(); }))
        << "the session was never asked for again";
    EXPECT_TRUE(test::runQtLoopUntil([&] {
        const auto held = heldByTheStalledService();
        return std::ranges::all_of(held, [](std::size_t count) { return count == 1; });
    })) << "not exactly one inhibition held";
    EXPECT_EQ(logger_.sortedLines(), param.log);

    controller_->releaseAll();
    EXPECT_TRUE(test::runQtLoopUntil([&] {
        const auto held = heldByTheStalledService();
        return std::ranges::all_of(held, [](std::size_t count) { return count == 0; });
    })) << "an inhibition outlived the session";
}

INSTANTIATE_TEST_SUITE_P(
    Services, InhibitorsAfterServiceStallTest,
    ::testing::Values(StallCase{"logindStalls",
                                Stalled::logind,
                                1,
                                {"assertions: Inhibition de la veille du système impossible : "
                                 "org.freedesktop.DBus.Error.NoReply ; nouvelle demande dans 2 s",
                                 "assertions: Inhibition de la veille du système obtenue "
                                 "(org.freedesktop.login1) après une nouvelle demande"}},
                      StallCase{"portalStalls",
                                Stalled::portal,
                                2,
                                {"assertions: Inhibition de la veille de l'écran impossible : "
                                 "org.freedesktop.DBus.Error.NoReply ; nouvelle demande dans 2 s",
                                 "assertions: Inhibition de la veille de l'écran obtenue "
                                 "(org.freedesktop.portal.Desktop) après une nouvelle demande",
                                 "assertions: Inhibition de la veille du système impossible : "
                                 "org.freedesktop.DBus.Error.NoReply ; nouvelle demande dans 2 s",
                                 "assertions: Inhibition de la veille du système obtenue "
                                 "(org.freedesktop.portal.Desktop) après une nouvelle demande"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnel
