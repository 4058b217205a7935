/*
 * Unit tests of PowerAssertionController built from fakes: three FakeInhibitors that hold every
 * request until the test grants or refuses it, a display fake that answers at once, a fake timer
 * advanced by hand, a lid flag read through a lambda, and a recording logger. Each test calls
 * apply or releaseAll, answers the pending requests, advances the timer and then checks request
 * counts, live holds, display calls and logged messages. Live holds are counted through a counter
 * shared with each Hold, so every release is visible, even after the controller and its fakes are
 * destroyed.
 */
#include "FakeContinuousTimer.h"
#include "RecordingLogger.h"
#include "System/Assertions/PowerAssertionController.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

// Answers by hand; counts the holds still alive, so a test sees every release.
class FakeInhibitor final : public Inhibitor {
public:
    // A live hold: the shared counter goes up when one is built and down when it is destroyed, so
    // the counter equals the number of holds the controller still owns.
    class Hold final : public InhibitionHold {
    public:
        explicit Hold(std::shared_ptr<int> alive) : alive_(std::move(alive)) { ++*alive_; }
        ~Hold() override { --*alive_; }

    private:
        std::shared_ptr<int> alive_;
    };

    // Nothing is answered here; the callback waits in pending_ until grant or refuse, so a test
    // can act while a request is still outstanding.
    void acquire(Done done) override {
        ++requests;
        pending_.push_back(std::move(done));
    }

    // Answers every pending request.
    void grant() {
        // Each pending request gets its own new Hold.
        answer([this] { return Result(std::make_unique<Hold>(aliveCount)); });
    }
    void refuse(const std::string& error) {
        // The error is captured by reference; answer calls the lambda before refuse returns.
        answer([&] { return Result(std::unexpected(error)); });
    }

    int requests = 0;
    // Shared with the holds, so that it can be read after the fake is gone.
    std::shared_ptr<int> aliveCount = std::make_shared<int>(0);
    int alive() const { return *aliveCount; }

private:
    // The pending list is taken out first, so a request made from inside a callback, such as a
    // retry, goes into the new list and is not answered in this pass.
    template <typename Make>
    void answer(Make make) {
        auto pending = std::exchange(pending_, {});
        for (auto& done : pending) {
            done(make());
        }
    }

    std::vector<Done> pending_;
};

class FakeDisplayPower final : public DisplayPower {
public:
    // Answers synchronously, with turnOffError as the failure when one is set; wake does the same
    // with wakeError.
    void turnOff(Done done) override {
        ++turnOffs;
        done(turnOffError ? std::expected<void, std::string>(std::unexpected(*turnOffError))
                          : std::expected<void, std::string>());
    }
    void wake(Done done) override {
        ++wakes;
        done(wakeError ? std::expected<void, std::string>(std::unexpected(*wakeError))
                       : std::expected<void, std::string>());
    }
    // Lets a test raise the screens-wake notification of the DisplayPower base.
    void screensWoke() { notifyScreensWake(); }

    int turnOffs = 0;
    int wakes = 0;
    std::optional<std::string> turnOffError;
    std::optional<std::string> wakeError;
};

constexpr PowerRequirements kSystemOnly{true, false, false, false};
constexpr PowerRequirements kSystemAndDisplay{true, true, false, false};
constexpr PowerRequirements kDisplayOff{true, false, false, true};
constexpr PowerRequirements kClosedLidOnly{false, false, true, false};

class PowerAssertionControllerTest : public ::testing::Test {
protected:
    // The raw pointers are taken before ownership moves into the controller, and they stay valid
    // only as long as controller_ does.
    PowerAssertionControllerTest() {
        auto idleSuspend = std::make_unique<FakeInhibitor>();
        auto logindIdle = std::make_unique<FakeInhibitor>();
        auto displayIdle = std::make_unique<FakeInhibitor>();
        idleSuspend_ = idleSuspend.get();
        logindIdle_ = logindIdle.get();
        displayIdle_ = displayIdle.get();
        controller_ = std::make_unique<PowerAssertionController>(
            PowerAssertionController::Parts{std::move(idleSuspend), std::move(logindIdle),
                                            std::move(displayIdle)},
            display_, timer_, [this] { return lidClosed_; }, logger_);
    }

    void grantAll() {
        for (auto* inhibitor : inhibitors()) {
            inhibitor->grant();
        }
    }
    std::vector<FakeInhibitor*> inhibitors() { return {idleSuspend_, logindIdle_, displayIdle_}; }
    int held() {
        int total = 0;
        for (auto* inhibitor : inhibitors()) {
            total += inhibitor->alive();
        }
        return total;
    }
    std::vector<std::string> messages() const {
        std::vector<std::string> result;
        for (const auto& line : logger_.lines) {
            result.push_back(line.message);
        }
        return result;
    }

    FakeInhibitor* idleSuspend_;
    FakeInhibitor* logindIdle_;
    FakeInhibitor* displayIdle_;
    FakeDisplayPower display_;
    test::FakeContinuousTimer timer_;
    test::RecordingLogger logger_;
    // Read through the lambda each time the controller asks, so a test can change it between
    // calls; it starts closed.
    bool lidClosed_ = true;
    // Declared last, so it is destroyed first, while the display, timer and logger it refers to
    // still exist.
    std::unique_ptr<PowerAssertionController> controller_;
};

TEST(PowerAssertionNameTest, namesTheComputerNotTheOtherPlatformsMachine) {
    EXPECT_EQ(powerAssertionName("Tarnel"), "Tarnel: keeping the computer awake");
}

// Expected live holds for each inhibitor; the same numbers are also the expected request counts,
// where the test checks them.
struct HoldCase {
    const char* name;
    PowerRequirements requirements;
    int idleSuspend;
    int logindIdle;
    int displayIdle;
};

class PowerAssertionHoldTest : public PowerAssertionControllerTest,
                               public ::testing::WithParamInterface<HoldCase> {};

// Applying and granting twice checks that requirements already held are not asked for again.
TEST_P(PowerAssertionHoldTest, holdsExactlyWhatTheRequirementsAsk) {
    const auto& param = GetParam();
    controller_->apply(param.requirements);
    grantAll();
    controller_->apply(param.requirements);
    grantAll();
    EXPECT_EQ(idleSuspend_->alive(), param.idleSuspend);
    EXPECT_EQ(logindIdle_->alive(), param.logindIdle);
    EXPECT_EQ(displayIdle_->alive(), param.displayIdle);
    // Asked once each, however often the same requirements come.
    EXPECT_EQ(idleSuspend_->requests, param.idleSuspend);
    EXPECT_EQ(displayIdle_->requests, param.displayIdle);
    controller_->releaseAll();
    EXPECT_EQ(held(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Requirements, PowerAssertionHoldTest,
    ::testing::Values(HoldCase{"none", PowerRequirements::none, 0, 0, 0},
                      HoldCase{"systemOnly", kSystemOnly, 1, 1, 0},
                      HoldCase{"systemAndDisplay", kSystemAndDisplay, 1, 1, 1},
                      HoldCase{"displayOnly", {false, true, false, false}, 0, 0, 1},
                      HoldCase{"closedLidAloneHoldsNothing", kClosedLidOnly, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerAssertionControllerTest, addingTheDisplayLeavesTheSystemHoldsAlone) {
    controller_->apply(kSystemOnly);
    grantAll();
    controller_->apply(kSystemAndDisplay);
    grantAll();
    EXPECT_EQ(idleSuspend_->requests, 1);
    EXPECT_EQ(logindIdle_->requests, 1);
    EXPECT_EQ(displayIdle_->alive(), 1);
    EXPECT_TRUE(controller_->holdsSystemAssertion());
    EXPECT_TRUE(controller_->holdsDisplayAssertion());
}

// ServiceUnknown is logged at error level with no retry delay in the message; it is only retried
// when apply runs again, which asks idleSuspend once more (1 to 2) and leaves logindIdle, already
// granted, alone.
TEST_F(PowerAssertionControllerTest, aRefusalIsLoggedAndTriedAgainAtTheNextApply) {
    controller_->apply(kSystemOnly);
    idleSuspend_->refuse("org.freedesktop.DBus.Error.ServiceUnknown");
    logindIdle_->grant();
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"Inhibition de la veille du système impossible : "
                                        "org.freedesktop.DBus.Error.ServiceUnknown"}));
    EXPECT_EQ(logger_.lines.front().level, LogLevel::error);
    EXPECT_FALSE(controller_->holdsSystemAssertion());

    controller_->apply(kSystemOnly);
    EXPECT_EQ(idleSuspend_->requests, 2);
    EXPECT_EQ(logindIdle_->requests, 1);
    idleSuspend_->grant();
    EXPECT_TRUE(controller_->holdsSystemAssertion());
}

constexpr const char* kNoReply = "org.freedesktop.DBus.Error.NoReply";

// A service that is there but refuses (or does not answer in time) is asked again on its own,
// each wait twice the last up to a minute, one request at a time, until it grants.
TEST_F(PowerAssertionControllerTest, aRefusalByAServiceThatIsThereIsAskedAgainAfterGrowingWaits) {
    // The wait doubles from 2 s and stops at 60 s: 2, 4, 8, 16, 32, 60, 60. apply does not ask
    // while a retry is armed; the request comes only once the whole wait has passed, and no timer
    // stays armed after the grant. The empty parentheses come from the fakes, which give the
    // controller no service name.
    controller_->apply(kSystemOnly);
    logindIdle_->grant();
    const std::vector<double> waits{2, 4, 8, 16, 32, 60, 60};
    for (const double wait : waits) {
        idleSuspend_->refuse(kNoReply);
        const int requests = idleSuspend_->requests;
        controller_->apply(kSystemOnly);
        timer_.advance(Seconds{wait - 0.5});
        EXPECT_EQ(idleSuspend_->requests, requests) << "asked before the " << wait << " s wait";
        timer_.advance(Seconds{0.5});
        EXPECT_EQ(idleSuspend_->requests, requests + 1) << "not asked after " << wait << " s";
        EXPECT_EQ(messages().back(), "Inhibition de la veille du système impossible : "
                                     "org.freedesktop.DBus.Error.NoReply ; nouvelle demande dans " +
                                         std::to_string(static_cast<int>(wait)) + " s");
    }
    idleSuspend_->grant();
    EXPECT_TRUE(controller_->holdsSystemAssertion());
    EXPECT_EQ(messages().back(),
              "Inhibition de la veille du système obtenue () après une nouvelle demande");
    EXPECT_EQ(logger_.lines.back().level, LogLevel::notice);
    EXPECT_EQ(timer_.armedCount(), 0u);
}

// Refused at 0 s, asked again at 2 s, refused again with a 4 s wait; releaseAll cancels that wait,
// so 600 s bring nothing. The next apply asks at once (3), and its refusal starts again at a 2 s
// wait.
TEST_F(PowerAssertionControllerTest, aSessionThatEndsStopsTheRequestsAndTheNextStartsAfresh) {
    controller_->apply(kSystemAndDisplay);
    displayIdle_->refuse(kNoReply);
    timer_.advance(Seconds{2});
    displayIdle_->refuse(kNoReply);
    controller_->releaseAll();
    timer_.advance(Seconds{600});
    EXPECT_EQ(displayIdle_->requests, 2);

    controller_->apply(kSystemAndDisplay);
    EXPECT_EQ(displayIdle_->requests, 3) << "the new session waited on the old one's retry";
    displayIdle_->refuse(kNoReply);
    EXPECT_EQ(messages().back(), "Inhibition de la veille de l'écran impossible : "
                                 "org.freedesktop.DBus.Error.NoReply ; nouvelle demande dans 2 s");
}

// The second apply finds a request still pending and does not send another; the hold granted late
// is destroyed at once, leaving 0 held and 1 request.
TEST_F(PowerAssertionControllerTest, anAnswerThatComesAfterTheRequirementEndedIsReleasedAtOnce) {
    controller_->apply(kSystemAndDisplay);
    controller_->releaseAll();
    // Still waiting: asking again would only stack a second request.
    controller_->apply(kSystemAndDisplay);
    controller_->releaseAll();
    grantAll();
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(idleSuspend_->requests, 1);
}

// Resetting controller_ also destroys the fakes, so the counts are read through the shared
// pointers kept beforehand.
TEST_F(PowerAssertionControllerTest, destroyingTheControllerReleasesWhatItHolds) {
    controller_->apply(kSystemAndDisplay);
    grantAll();
    const std::vector<std::shared_ptr<int>> counts{
        idleSuspend_->aliveCount, logindIdle_->aliveCount, displayIdle_->aliveCount};
    controller_.reset();
    for (const auto& count : counts) {
        EXPECT_EQ(*count, 0);
    }
}

struct DisplayAssertionCase {
    const char* name;
    bool lidClosed;
    std::vector<PowerRequirements> applied;
    int turnOffs;
    int wakes;
    std::vector<std::string> log;
};

class PowerAssertionDisplayTest : public PowerAssertionControllerTest,
                                  public ::testing::WithParamInterface<DisplayAssertionCase> {};

// Display calls are answered synchronously, so the counts and the log are final once the applies
// return.
TEST_P(PowerAssertionDisplayTest, turnsTheDisplayOffAndLightsItAsTheLidAllows) {
    lidClosed_ = GetParam().lidClosed;
    for (const auto& requirements : GetParam().applied) {
        controller_->apply(requirements);
    }
    EXPECT_EQ(display_.turnOffs, GetParam().turnOffs);
    EXPECT_EQ(display_.wakes, GetParam().wakes);
    EXPECT_EQ(messages(), GetParam().log);
}

const std::string kTurnedOff = "Capot fermé sans écran externe : écran éteint";
const std::string kWoken = "Capot rouvert : écran rallumé";

INSTANTIATE_TEST_SUITE_P(
    Transitions, PowerAssertionDisplayTest,
    ::testing::Values(
        DisplayAssertionCase{
            "turnsOffOnceForRepeatedApplies", true, {kDisplayOff, kDisplayOff}, 1, 0, {kTurnedOff}},
        DisplayAssertionCase{"endingWithTheLidStillShutLightsNothing",
                             true,
                             {kDisplayOff, kSystemOnly},
                             1,
                             0,
                             {kTurnedOff}},
        DisplayAssertionCase{"endingWithTheLidOpenLightsTheDisplay",
                             false,
                             {kDisplayOff, kSystemOnly},
                             1,
                             1,
                             {kTurnedOff, kWoken}},
        DisplayAssertionCase{"releaseAllWithTheLidOpenLightsTheDisplay",
                             false,
                             {kDisplayOff, PowerRequirements::none},
                             1,
                             1,
                             {kTurnedOff, kWoken}},
        DisplayAssertionCase{
            "neverTurnedOffNeverLit", false, {kSystemOnly, PowerRequirements::none}, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Both failures are logged with the error text the display gave.
TEST_F(PowerAssertionControllerTest, displayFailuresAreLoggedWithTheirDescription) {
    lidClosed_ = false;
    display_.turnOffError = "No such file or directory";
    display_.wakeError = "org.freedesktop.DBus.Error.ServiceUnknown";
    controller_->apply(kDisplayOff);
    controller_->apply(kSystemOnly);
    EXPECT_EQ(messages(),
              (std::vector<std::string>{
                  "Extinction de l'écran impossible : No such file or directory",
                  "Rallumage de l'écran impossible : org.freedesktop.DBus.Error.ServiceUnknown"}));
}

// With no turn-off requested, a screens-wake starts no timer and turns nothing off.
TEST_F(PowerAssertionControllerTest, screensWakingWhileTheDisplayMayBeOnDoNothing) {
    display_.screensWoke();
    timer_.advance(Seconds{10});
    EXPECT_EQ(display_.turnOffs, 0);
    EXPECT_EQ(timer_.armedCount(), 0u);
}

// Each wake restarts a 2 s wait: wakes at 0 s and 1 s give a turn-off at 3 s, not before, and only
// one.
TEST_F(PowerAssertionControllerTest, screensWakingTurnTheDisplayOffAgainTwoSecondsAfterTheLast) {
    controller_->apply(kDisplayOff);
    display_.screensWoke();
    timer_.advance(Seconds{1});
    display_.screensWoke();
    timer_.advance(Seconds{1.9});
    EXPECT_EQ(display_.turnOffs, 1);
    timer_.advance(Seconds{0.1});
    EXPECT_EQ(display_.turnOffs, 2);
    timer_.advance(Seconds{10});
    EXPECT_EQ(display_.turnOffs, 2);
}

// The renewal fires at 2 s but sees the lid open and does not turn the display off again.
TEST_F(PowerAssertionControllerTest, aRenewalDoesNothingOnceTheLidOpened) {
    controller_->apply(kDisplayOff);
    display_.screensWoke();
    lidClosed_ = false;
    timer_.advance(Seconds{2});
    EXPECT_EQ(display_.turnOffs, 1);
}

// Dropping the display requirement with the lid closed wakes nothing, and the renewal armed at 1 s
// never fires: 1 turn-off before and 1 from the new apply, not 3.
TEST_F(PowerAssertionControllerTest, aChangeOfTheDisplayRequirementCancelsThePendingRenewal) {
    controller_->apply(kDisplayOff);
    display_.screensWoke();
    timer_.advance(Seconds{1});
    controller_->apply(kSystemOnly);
    controller_->apply(kDisplayOff);
    timer_.advance(Seconds{5});
    // The second turn-off comes from the new requirement, none from the cancelled renewal.
    EXPECT_EQ(display_.turnOffs, 2);
}

} // namespace
} // namespace tarnel
