/*
 * Checks the session state machine's whole contract: when a start is refused, what power
 * requirements and guardrails apply, which end reason wins, when heat and ending-soon warnings
 * fire, how extensions are capped and what the closed-lid readiness queries report. Each case
 * drives one SessionMachine through start, then update, extend, stop or the option switches at
 * clock times built with at(hour, minute[, second]). Each call's returned events are turned into
 * short texts by eventTexts, so expectations read like "ended timeElapsed 10:06". Table-driven
 * suites hold the combinatorial rules, and TEST_F cases trace timelines in which each call depends
 * on state left by the calls before it.
 */
#include "Session/SessionMachine.h"
#include "SessionTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace tarnel {
namespace {

using test::at;
using test::ConditionsBuilder;
using test::eventTexts;
using test::onBattery;
using test::onCharger;
using test::SettingsBuilder;
using Texts = std::vector<std::string>;

// Options are built positionally as {keepsDisplayAwake, closedLid}, the order the requirement test
// uses, so kMachinePlain sets neither flag and kMachineClosedLid asks only for closed-lid mode.
const SessionOptions kMachinePlain{false, false};
const SessionOptions kMachineClosedLid{false, true};

// Changes only the helper and keeps the ConditionsBuilder defaults for power and heat, which the
// default settings accept at start elsewhere in this file. With kMachineClosedLid this reading
// makes closed-lid mode engaged, because engagement needs both the option and a ready helper.
ConditionsBuilder engagedOnCharger() {
    ConditionsBuilder conditions;
    conditions.helper = HelperStatus::ready();
    return conditions;
}

class SessionMachineTest : public ::testing::Test {
protected:
    // Uses default settings; tests that need other rules call setSettings before start, because
    // settings changed mid-session take effect only at the next update.
    SessionMachine machine{SettingsBuilder{}, Calendar::utc()};

    // The parameters run in a different order from machine.start (plan, now, conditions, options)
    // so that callers can omit the last two. EXPECT_TRUE is non-fatal, so a refused start records
    // a failure and returns no texts while the test keeps running.
    Texts start(const SessionPlan& plan, Date now,
                SessionConditions conditions = ConditionsBuilder{},
                SessionOptions options = kMachinePlain) {
        auto events = machine.start(plan, options, conditions, now);
        EXPECT_TRUE(events.has_value());
        return events ? eventTexts(*events) : Texts{};
    }
    // When the caller passes no conditions, the default reading is used, which counts as being
    // back on the charger. The battery-stretch test relies on this to reset its stretch.
    Texts update(Date now, SessionConditions conditions = ConditionsBuilder{}) {
        return eventTexts(machine.update(conditions, now));
    }
    // Dereferences the active-session pointer unchecked, so call it only while a session is
    // running, never after an end or refusal.
    const ActiveSession& session() const { return *machine.state().activeSession(); }
};

// Refusals: one row per combination of settings, option and reading that the rules tell apart.
struct RefusalCase {
    const char* name;
    SettingsBuilder settings;
    SessionOptions options;
    ConditionsBuilder conditions;
    // nullopt means the row expects the start to be allowed.
    std::optional<StartRefusal> expected;
};

// Only power, heat and helper vary between rows; lid and lid-sleep readings keep their defaults.
RefusalCase refusalCase(const char* name, SettingsBuilder settings, SessionOptions options,
                        PowerSnapshot power, ThermalLevel thermal, HelperStatus helper,
                        std::optional<StartRefusal> expected) {
    ConditionsBuilder conditions;
    conditions.power = power;
    conditions.thermal = thermal;
    conditions.helper = helper;
    return {name, settings, options, conditions, expected};
}

class RefusalMatrixTest : public ::testing::TestWithParam<RefusalCase> {};

// Both entry points are checked against the same row, so the refusal query and an actual start can
// never disagree.
TEST_P(RefusalMatrixTest, refusesExactlyWhenPowerOrHeatForbid) {
    const auto& row = GetParam();
    SessionMachine machine{row.settings, Calendar::utc()};
    // The query runs on an idle machine, so alreadyActive cannot appear here.
    EXPECT_EQ(machine.refusal(row.options, row.conditions), row.expected);

    auto started = machine.start(SessionPlan::unlimited(), row.options, row.conditions, at(10, 0));
    if (row.expected) {
        ASSERT_FALSE(started.has_value());
        EXPECT_EQ(started.error(), *row.expected);
        // A refused start must leave the machine idle and must record no end, because lastEnd is
        // kept only for sessions that actually ran.
        EXPECT_FALSE(machine.state().isActive());
        EXPECT_EQ(machine.state().lastEnd(), std::nullopt);
    } else {
        EXPECT_TRUE(started.has_value());
        EXPECT_TRUE(machine.state().isActive());
    }
}

const auto nominal = ThermalLevel::nominal;
const auto fair = ThermalLevel::fair;
const auto serious = ThermalLevel::serious;
const auto critical = ThermalLevel::critical;
const auto ready = HelperStatus::ready();
const auto notInstalled = HelperStatus::notInstalled();
// Turns off the charger rule so battery rows reach the low-battery rule instead of stopping at
// chargerRequired.
const auto noACRule = SettingsBuilder{}.requiresACPower(false);

// The rows show that a battery level at or below the effective threshold refuses (20 refuses, 21
// passes). The stored threshold is held between 10 and 20, so 22 acts as 20 and 3 acts as 10. An
// unknown battery level and any charger reading pass the battery rule. Heat refuses only at
// serious or critical, and only when closed-lid mode would be engaged. An engaged closed lid needs
// the charger even without the AC rule unless continuesOnBattery is set, and it still keeps the
// low-battery rule. Heat is judged before power.
INSTANTIATE_TEST_SUITE_P(
    Rows, RefusalMatrixTest,
    ::testing::Values(
        refusalCase("batteryFullWithDefaults", {}, kMachinePlain, onBattery(100), nominal,
                    notInstalled, StartRefusal::chargerRequired()),
        refusalCase("batteryFullWithoutChargerRule", noACRule, kMachinePlain, onBattery(100),
                    nominal, notInstalled, std::nullopt),
        refusalCase("batteryAtThreshold", noACRule, kMachinePlain, onBattery(20), nominal,
                    notInstalled, StartRefusal::batteryTooLow(20)),
        refusalCase("batteryAboveThreshold", noACRule, kMachinePlain, onBattery(21), nominal,
                    notInstalled, std::nullopt),
        refusalCase("storedThreshold22ActsAs20", SettingsBuilder{noACRule}.lowBatteryThreshold(22),
                    kMachinePlain, onBattery(21), nominal, notInstalled, std::nullopt),
        refusalCase("storedThreshold22RefusesAt20",
                    SettingsBuilder{noACRule}.lowBatteryThreshold(22), kMachinePlain, onBattery(20),
                    nominal, notInstalled, StartRefusal::batteryTooLow(20)),
        refusalCase("storedThreshold3ActsAs10", SettingsBuilder{noACRule}.lowBatteryThreshold(3),
                    kMachinePlain, onBattery(10), nominal, notInstalled,
                    StartRefusal::batteryTooLow(10)),
        refusalCase("storedThreshold3AcceptsAbove10",
                    SettingsBuilder{noACRule}.lowBatteryThreshold(3), kMachinePlain, onBattery(11),
                    nominal, notInstalled, std::nullopt),
        refusalCase("lowBatteryRuleOff", SettingsBuilder{noACRule}.stopsOnLowBattery(false),
                    kMachinePlain, onBattery(5), nominal, notInstalled, std::nullopt),
        refusalCase("batteryWithoutLevel", noACRule, kMachinePlain, onBattery(std::nullopt),
                    nominal, notInstalled, std::nullopt),
        refusalCase("chargerWithEmptyBattery", {}, kMachinePlain, onCharger(5), nominal,
                    notInstalled, std::nullopt),
        refusalCase("hotWithClosedLidEngaged", {}, kMachineClosedLid, onCharger(), serious, ready,
                    StartRefusal::tooHot()),
        refusalCase("criticalWithClosedLidEngaged", {}, kMachineClosedLid, onCharger(), critical,
                    ready, StartRefusal::tooHot()),
        refusalCase("hotWithHelperNotReady", {}, kMachineClosedLid, onCharger(), serious,
                    notInstalled, std::nullopt),
        refusalCase("hotWithoutClosedLid", {}, kMachinePlain, onCharger(), critical, ready,
                    std::nullopt),
        refusalCase("fairNeverRefuses", {}, kMachineClosedLid, onCharger(), fair, ready,
                    std::nullopt),
        refusalCase("closedLidOnBatteryNeedsCharger", noACRule, kMachineClosedLid, onBattery(100),
                    nominal, ready, StartRefusal::chargerRequired()),
        refusalCase("closedLidContinuesOnBattery", SettingsBuilder{}.continuesOnBattery(true),
                    kMachineClosedLid, onBattery(100), nominal, ready, std::nullopt),
        refusalCase("closedLidContinuesOnBatteryKeepsLowBatteryRule",
                    SettingsBuilder{}.continuesOnBattery(true), kMachineClosedLid, onBattery(15),
                    nominal, ready, StartRefusal::batteryTooLow(15)),
        refusalCase("closedLidNotEngagedFollowsEnergyRule",
                    SettingsBuilder{}.continuesOnBattery(true), kMachineClosedLid, onBattery(100),
                    nominal, notInstalled, StartRefusal::chargerRequired()),
        refusalCase("heatCountsBeforeCharger", {}, kMachineClosedLid, onBattery(5), serious, ready,
                    StartRefusal::tooHot())),
    [](const auto& info) { return std::string(info.param.name); });

// A running session refuses every new start with alreadyActive, before any power or heat rule is
// checked.
TEST_F(SessionMachineTest, startWhileRunningIsAlreadyActiveWhateverThePowerAndHeat) {
    start(SessionPlan::unlimited(), at(10, 0));
    ConditionsBuilder hotOnBattery = engagedOnCharger();
    hotOnBattery.power = onBattery(5);
    hotOnBattery.thermal = critical;
    // Both readings get the same answer: the default one and an engaged one that is critically hot
    // on 5% battery, which alone would give tooHot.
    for (const SessionConditions conditions :
         {SessionConditions(ConditionsBuilder{}), SessionConditions(hotOnBattery)}) {
        EXPECT_EQ(machine.refusal(kMachineClosedLid, conditions), StartRefusal::alreadyActive());
        auto again =
            machine.start(SessionPlan::timer(Seconds{600}), kMachinePlain, conditions, at(10, 1));
        ASSERT_FALSE(again.has_value());
        EXPECT_EQ(again.error(), StartRefusal::alreadyActive());
    }
    // The refused starts must not replace or restart the running session.
    EXPECT_EQ(session().startedAt, at(10, 0));
}

// Started at 10:00 on a one-hour timer, the session ends at 11:00. Both stretches begin at 10:00
// because the first reading is already on battery and engaged. The ending-soon warning is armed
// because sixty minutes is more than five, and the heat warning is armed because the reading is
// nominal.
TEST_F(SessionMachineTest, startBuildsTheSessionAndTracksTheFirstReading) {
    ConditionsBuilder conditions = engagedOnCharger();
    conditions.power = onBattery(90);
    // continuesOnBattery is needed, since an engaged closed lid on battery is otherwise refused
    // with chargerRequired.
    machine.setSettings(SettingsBuilder{noACRule}.continuesOnBattery(true));
    auto events = machine.start(SessionPlan::timer(Seconds{3600}), SessionOptions{true, true},
                                conditions, at(10, 0));
    ASSERT_TRUE(events.has_value());
    ASSERT_EQ(events->size(), 1u);
    const auto* started = events->front().as<SessionEvent::Started>();
    ASSERT_NE(started, nullptr);
    // The Started event carries a copy equal to the stored session, so listeners see the same
    // fields as state().
    EXPECT_EQ(started->session, session());
    EXPECT_EQ(session().startedAt, at(10, 0));
    EXPECT_EQ(session().endsAt, at(11, 0));
    EXPECT_EQ(session().onBatterySince, at(10, 0));
    EXPECT_EQ(session().closedLidEngagedSince, at(10, 0));
    EXPECT_TRUE(session().endingSoonPending);
    EXPECT_TRUE(session().heatWarningArmed);
}

// Requirements: the rows of the table, with "engaged" made of the option and a ready helper.
struct RequirementCase {
    // Only checked when true; an idle row expects no requirements whatever the other flags say.
    bool running;
    bool keepsDisplayAwake;
    bool closedLidOption;
    bool helperReady;
    bool lidClosedWithoutExternalDisplay;
    PowerRequirements expected;
};

class RequirementTableTest : public ::testing::TestWithParam<RequirementCase> {};

TEST_P(RequirementTableTest, followsTheSessionTheOptionsAndTheLid) {
    const auto& row = GetParam();
    SessionMachine machine{SettingsBuilder{}, Calendar::utc()};
    ConditionsBuilder conditions;
    // A failed helper stands for not ready, so the option alone cannot engage closed-lid mode.
    conditions.helper = row.helperReady ? HelperStatus::ready() : HelperStatus::failed();
    conditions.lidClosedWithoutExternalDisplay = row.lidClosedWithoutExternalDisplay;
    if (row.running) {
        ASSERT_TRUE(machine.start(SessionPlan::unlimited(),
                                  SessionOptions{row.keepsDisplayAwake, row.closedLidOption},
                                  conditions, at(10, 0)));
    }
    EXPECT_EQ(machine.requirements(conditions), row.expected);
}

// The rows show that a running session always sets the first flag. The second follows
// keepsDisplayAwake, except that it drops when closed-lid mode is engaged and the lid is shut
// without an external display. The third is set only when closed-lid mode is engaged. The fourth
// is set only when closed-lid mode is engaged and the lid is shut.
INSTANTIATE_TEST_SUITE_P(
    Rows, RequirementTableTest,
    ::testing::Values(RequirementCase{false, true, true, true, true, PowerRequirements::none},
                      RequirementCase{true, false, false, true, true, {true, false, false, false}},
                      RequirementCase{true, true, false, true, true, {true, true, false, false}},
                      RequirementCase{true, false, true, true, false, {true, false, true, false}},
                      RequirementCase{true, true, true, true, false, {true, true, true, false}},
                      RequirementCase{true, false, true, true, true, {true, false, true, true}},
                      RequirementCase{true, true, true, true, true, {true, false, true, true}},
                      // The option alone is no sleep override: the helper is not ready.
                      RequirementCase{true, true, true, false, true, {true, true, false, false}}),
    [](const auto& info) {
        // There is only one idle row, so the fixed name "Idle" stays unique, as gtest requires for
        // parameter names.
        const RequirementCase& row = info.param;
        if (!row.running) {
            return std::string("Idle");
        }
        return std::string(row.keepsDisplayAwake ? "Display" : "NoDisplay") +
               (row.closedLidOption ? "_ClosedLid" : "_NoClosedLid") +
               (row.helperReady ? "_HelperReady" : "_HelperFailed") +
               (row.lidClosedWithoutExternalDisplay ? "_LidShut" : "_LidOpen");
    });

// Guardrails listed for display.
struct GuardrailCase {
    const char* name;
    SettingsBuilder settings;
    SessionOptions options;
    ConditionsBuilder conditions;
    // Order matters because the vectors are compared element by element: charger, low battery,
    // battery time, then closed-lid limit.
    std::vector<ActiveGuardrail> expected;
};

// A desktop reading has no battery, so none of the charger or battery guardrails can apply to it.
ConditionsBuilder desktop(HelperStatus helper = HelperStatus::notInstalled()) {
    ConditionsBuilder conditions;
    conditions.power = PowerSnapshot::desktop;
    conditions.helper = helper;
    return conditions;
}

class GuardrailTest : public ::testing::TestWithParam<GuardrailCase> {};

TEST_P(GuardrailTest, listsTheGuardrailsInForce) {
    const auto& row = GetParam();
    SessionMachine machine{row.settings, Calendar::utc()};
    ConditionsBuilder startConditions = row.conditions;
    // The start always sees the charger so that no row is refused at start; the guardrail query
    // then uses the row's own reading, which decides whether closed-lid mode counts as engaged.
    startConditions.power = onCharger();
    ASSERT_TRUE(machine.start(SessionPlan::unlimited(), row.options, startConditions, at(10, 0)));
    EXPECT_EQ(machine.activeGuardrails(row.conditions), row.expected);
}

// 14'400 s is four hours, the same stretch that ends a 10:00 closed-lid start at 14:00 in the
// timeline tests below.
const auto closedLidLimit = ActiveGuardrail::closedLidLimit(Seconds{14'400});

// The closed-lid limit is listed only when the helper is ready, as closedLidOptionWithoutHelper
// shows. closedLidNeedsCharger lists the charger even though the AC rule is off, because an
// engaged closed lid needs it. effectiveThreshold lists the low-battery threshold after it has
// been raised to 10, not the stored 3.
INSTANTIATE_TEST_SUITE_P(
    Rows, GuardrailTest,
    ::testing::Values(GuardrailCase{"desktop", {}, kMachinePlain, desktop(), {}},
                      GuardrailCase{"desktopClosedLid",
                                    {},
                                    kMachineClosedLid,
                                    desktop(HelperStatus::ready()),
                                    {closedLidLimit}},
                      GuardrailCase{"laptopDefaults",
                                    {},
                                    kMachinePlain,
                                    ConditionsBuilder{},
                                    {ActiveGuardrail::chargerRequired()}},
                      GuardrailCase{"batteryRules",
                                    SettingsBuilder{noACRule}.batteryTimeLimit(7200),
                                    kMachinePlain,
                                    ConditionsBuilder{},
                                    {ActiveGuardrail::lowBattery(20),
                                     ActiveGuardrail::batteryTimeLimit(Seconds{7200})}},
                      GuardrailCase{"effectiveThreshold",
                                    SettingsBuilder{noACRule}.lowBatteryThreshold(3),
                                    kMachinePlain,
                                    ConditionsBuilder{},
                                    {ActiveGuardrail::lowBattery(10)}},
                      GuardrailCase{"noBatteryRules",
                                    SettingsBuilder{noACRule}.stopsOnLowBattery(false),
                                    kMachinePlain,
                                    ConditionsBuilder{},
                                    {}},
                      GuardrailCase{"closedLidNeedsCharger",
                                    noACRule,
                                    kMachineClosedLid,
                                    engagedOnCharger(),
                                    {ActiveGuardrail::chargerRequired(), closedLidLimit}},
                      GuardrailCase{
                          "closedLidOnBattery",
                          SettingsBuilder{}.continuesOnBattery(true).batteryTimeLimit(600),
                          kMachineClosedLid,
                          engagedOnCharger(),
                          {ActiveGuardrail::lowBattery(20),
                           ActiveGuardrail::batteryTimeLimit(Seconds{600}), closedLidLimit}},
                      GuardrailCase{"closedLidOptionWithoutHelper",
                                    {},
                                    kMachineClosedLid,
                                    ConditionsBuilder{},
                                    {ActiveGuardrail::chargerRequired()}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every query on an idle machine reports nothing, and an update with no session emits no events.
TEST_F(SessionMachineTest, idleMachineHasNoGuardrailsRequirementsOrDeadline) {
    EXPECT_TRUE(machine.activeGuardrails(ConditionsBuilder{}).empty());
    EXPECT_EQ(machine.requirements(ConditionsBuilder{}), PowerRequirements::none);
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), std::nullopt);
    EXPECT_FALSE(machine.canExtend(at(10, 0)));
    EXPECT_TRUE(update(at(10, 0)).empty());
}

// End reasons: when several apply in one evaluation the earliest in the list wins.
struct PrecedenceCase {
    const char* name;
    SettingsBuilder settings;
    SessionOptions options;
    ConditionsBuilder atStart;
    // Used only for the single update at 14:00; atStart decides which stretches begin at 10:00.
    ConditionsBuilder atEnd;
    std::string expected;
};

class EndReasonPrecedenceTest : public ::testing::TestWithParam<PrecedenceCase> {};

// A 2-hour timer started at 10:00 and evaluated at 14:00: the planned end, the battery time and
// the closed-lid time are all reached; the reading at 14:00 may add a power or heat violation.
TEST_P(EndReasonPrecedenceTest, earliestReasonInTheListWins) {
    const auto& row = GetParam();
    SessionMachine machine{row.settings, Calendar::utc()};
    // The timer's planned end is 12:00. A battery stretch that starts at 10:00 under a one-hour
    // limit runs out at 11:00, and a closed-lid stretch from 10:00 runs out at exactly 14:00.
    ASSERT_TRUE(
        machine.start(SessionPlan::timer(Seconds{7200}), row.options, row.atStart, at(10, 0)));
    // Exactly one text is expected, so an ending-soon warning that is still pending is not
    // reported in the update that ends the session.
    EXPECT_EQ(eventTexts(machine.update(row.atEnd, at(14, 0))), Texts{row.expected});
}

ConditionsBuilder engagedOnBattery(int level, ThermalLevel thermal = ThermalLevel::nominal) {
    ConditionsBuilder conditions = engagedOnCharger();
    conditions.power = onBattery(level);
    conditions.thermal = thermal;
    return conditions;
}

// Allows a battery start, lets closed-lid mode stay on battery and sets a one-hour battery limit,
// so every time-based reason can be due at once.
const auto batteryEverything =
    SettingsBuilder{}.requiresACPower(false).continuesOnBattery(true).batteryTimeLimit(3600);

// Read together, the rows give the order overheating, chargerDisconnected, lowBattery,
// batteryTimeLimit, closedLidTimeLimit, timeElapsed. chargerBeforeBattery ends for the charger
// because an engaged closed lid on battery is not allowed once continuesOnBattery is off.
// closedLidTimeBeforePlannedEnd stays on the charger, so no battery stretch ever starts.
INSTANTIATE_TEST_SUITE_P(
    Rows, EndReasonPrecedenceTest,
    ::testing::Values(
        PrecedenceCase{"heatBeforeEverything", batteryEverything, kMachineClosedLid,
                       engagedOnBattery(90), engagedOnBattery(5, ThermalLevel::critical),
                       "ended overheating 14:00"},
        PrecedenceCase{"chargerBeforeBattery",
                       SettingsBuilder{batteryEverything}.continuesOnBattery(false),
                       kMachineClosedLid, engagedOnCharger(), engagedOnBattery(5),
                       "ended chargerDisconnected 14:00"},
        PrecedenceCase{"lowBatteryBeforeTimes", batteryEverything, kMachineClosedLid,
                       engagedOnBattery(90), engagedOnBattery(12), "ended lowBattery 12 14:00"},
        PrecedenceCase{"batteryTimeBeforeClosedLidTime", batteryEverything, kMachineClosedLid,
                       engagedOnBattery(90), engagedOnBattery(80), "ended batteryTimeLimit 14:00"},
        PrecedenceCase{"closedLidTimeBeforePlannedEnd", batteryEverything, kMachineClosedLid,
                       engagedOnCharger(), engagedOnCharger(), "ended closedLidTimeLimit 14:00"},
        PrecedenceCase{"plannedEnd", batteryEverything, kMachinePlain, ConditionsBuilder{},
                       ConditionsBuilder{}, "ended timeElapsed 14:00"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both the battery stretch and the timer reach 11:00. The warning due at 10:55 is first seen at
// 10:59:59 and still names the 11:00 end, and at 11:00 the battery time wins over the planned end.
TEST_F(SessionMachineTest, batteryTimeAndPlannedEndTogetherGiveTheBatteryTime) {
    machine.setSettings(SettingsBuilder{noACRule}.batteryTimeLimit(3600));
    ConditionsBuilder battery;
    battery.power = onBattery(90);
    start(SessionPlan::timer(Seconds{3600}), at(10, 0), battery);
    EXPECT_EQ(update(at(10, 59, 59), battery), Texts{"endingSoon 11:00"});
    EXPECT_EQ(update(at(11, 0), battery), Texts{"ended batteryTimeLimit 11:00"});
}

TEST_F(SessionMachineTest, lowBatteryAndPlannedEndTogetherGiveLowBattery) {
    machine.setSettings(noACRule);
    ConditionsBuilder battery;
    battery.power = onBattery(90);
    start(SessionPlan::timer(Seconds{600}), at(10, 0), battery);
    // 20% equals the default threshold, and a level at or below the threshold ends the session.
    // The 10:10 update is also the planned end, so low battery beats timeElapsed.
    battery.power = onBattery(20);
    EXPECT_EQ(update(at(10, 10), battery), Texts{"ended lowBattery 20 10:10"});
}

TEST_F(SessionMachineTest, chargerOnlyAtStartEndsWhenUnplugged) {
    start(SessionPlan::unlimited(), at(10, 0));
    ConditionsBuilder battery;
    battery.power = onBattery(100);
    // The default charger rule is checked at every update, not only at start, so the first battery
    // reading ends the session.
    EXPECT_EQ(update(at(10, 30), battery), Texts{"ended chargerDisconnected 10:30"});
    // The recorded end keeps the reason given in the emitted event.
    EXPECT_EQ(machine.state().lastEnd()->reason, EndReason::chargerDisconnected());
}

TEST_F(SessionMachineTest, criticalHeatWithClosedLidEngagedEndsWithoutWarning) {
    start(SessionPlan::unlimited(), at(10, 0), engagedOnCharger(), kMachineClosedLid);
    ConditionsBuilder hot = engagedOnCharger();
    hot.thermal = critical;
    // With closed-lid mode engaged, critical heat ends the session at once and no overheating
    // warning comes first.
    EXPECT_EQ(update(at(10, 5), hot), Texts{"ended overheating 10:05"});
}

TEST_F(SessionMachineTest, agentSessionEndsAtItsSafetyCap) {
    // 43'200 s is twelve hours, so an 08:00 start reaches its cap at 20:00.
    start(SessionPlan::agent(Seconds{43'200}), at(8, 0));
    // An agent plan never arms the ending-soon warning, even with twelve hours left.
    EXPECT_FALSE(session().endingSoonPending);
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(20, 0));
    EXPECT_EQ(update(at(19, 59, 59)), Texts{});
    // An agent session reaching its cap ends with safetyCapReached rather than timeElapsed.
    EXPECT_EQ(update(at(20, 0)), Texts{"ended safetyCapReached 20:00"});
}

TEST_F(SessionMachineTest, agentSessionWithoutCapAndUnlimitedSessionHaveNoPlannedEnd) {
    for (const auto& plan : {SessionPlan::agent(std::nullopt), SessionPlan::unlimited()}) {
        // A fresh machine is needed for each plan because the first session never ends.
        SessionMachine fresh{SettingsBuilder{}, Calendar::utc()};
        ASSERT_TRUE(fresh.start(plan, kMachinePlain, ConditionsBuilder{}, at(8, 0)));
        EXPECT_EQ(fresh.nextDeadline(ConditionsBuilder{}), std::nullopt);
        // Even 48 hours later nothing ends, since neither plan has a planned end and the default
        // reading starts no stretch.
        EXPECT_TRUE(fresh.update(ConditionsBuilder{}, at(8 + 48, 0)).empty());
        EXPECT_FALSE(fresh.canExtend(at(9, 0)));
        // With no planned end there is nothing to extend, so extend emits nothing and the session
        // stays active.
        EXPECT_TRUE(fresh.extend(at(9, 0)).empty());
        EXPECT_TRUE(fresh.state().isActive());
    }
}

// Heat: the warning comes once per hot spell, and only a nominal reading re-arms it.
struct HeatCase {
    const char* name;
    std::vector<ThermalLevel> readings;
    std::vector<int> warnings;
};

class HeatSequenceTest : public ::testing::TestWithParam<HeatCase> {};

TEST_P(HeatSequenceTest, warnsOncePerHotSpell) {
    const auto& row = GetParam();
    SessionMachine machine{SettingsBuilder{}, Calendar::utc()};
    // The closed-lid option is on but the default helper is not ready, so closed-lid mode never
    // engages and heat can only warn, never end the session.
    ASSERT_TRUE(
        machine.start(SessionPlan::unlimited(), kMachineClosedLid, ConditionsBuilder{}, at(10, 0)));
    std::vector<int> warnings;
    // Readings are one minute apart from 10:01, so time-based events cannot interfere over these
    // few minutes.
    int minute = 1;
    for (const auto level : row.readings) {
        ConditionsBuilder conditions; // closed-lid option on, helper not ready: not engaged
        conditions.thermal = level;
        const auto events = eventTexts(machine.update(conditions, at(10, minute++)));
        warnings.push_back(static_cast<int>(std::ranges::count(events, "overheatingWarning")));
        // Every event in each update must be a warning, proving that heat alone produced nothing
        // else.
        EXPECT_EQ(events.size(), static_cast<std::size_t>(warnings.back()));
    }
    EXPECT_EQ(warnings, row.warnings);
}

// In fullSpell, the warning fires at the first serious reading. fair and the later serious
// readings stay silent, nominal re-arms the warning, and the next serious reading warns again.
// critical counts as hot but does not warn twice within a spell.
INSTANTIATE_TEST_SUITE_P(
    Rows, HeatSequenceTest,
    ::testing::Values(
        HeatCase{"staysHot", {nominal, serious, serious, critical}, {0, 1, 0, 0}},
        HeatCase{"fairDoesNotRearm", {serious, fair, serious, fair, critical}, {1, 0, 0, 0, 0}},
        HeatCase{"nominalRearms", {serious, nominal, serious}, {1, 0, 1}},
        HeatCase{"fullSpell",
                 {nominal, serious, serious, fair, serious, nominal, serious},
                 {0, 1, 0, 0, 0, 0, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionMachineTest, heatWarningComesBeforeEndingSoonInTheSameUpdate) {
    // On a ten-minute timer the ending-soon warning is due at 10:05, the same update as the hot
    // reading.
    start(SessionPlan::timer(Seconds{600}), at(10, 0));
    ConditionsBuilder hot;
    hot.thermal = serious;
    EXPECT_EQ(update(at(10, 5), hot), (Texts{"overheatingWarning", "endingSoon 10:10"}));
}

// Ending soon: armed only with more than five minutes left, due five minutes before the end.
TEST_F(SessionMachineTest, sixMinuteTimerWarnsAtOneMinuteAndEndsAtSix) {
    // Six minutes is more than five, so the warning is armed and due at 10:01, five minutes before
    // the 10:06 end.
    start(SessionPlan::timer(Seconds{360}), at(10, 0));
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(10, 1));
    EXPECT_EQ(update(at(10, 0, 59)), Texts{});
    EXPECT_EQ(update(at(10, 1)), Texts{"endingSoon 10:06"});
    // A warning is emitted once, and afterwards the next deadline moves on to the end itself.
    EXPECT_EQ(update(at(10, 3)), Texts{});
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(10, 6));
    EXPECT_EQ(update(at(10, 5, 59)), Texts{});
    EXPECT_EQ(update(at(10, 6)), Texts{"ended timeElapsed 10:06"});
    // After the end, lastEnd holds the reason and the time of the update that ended the session.
    EXPECT_EQ(machine.state().lastEnd(), (SessionEnd{EndReason::timeElapsed(), at(10, 6)}));
}

TEST_F(SessionMachineTest, fiveMinuteTimerNeverWarns) {
    // Exactly five minutes left is not more than five, so the warning is never armed and the next
    // deadline is the end.
    start(SessionPlan::timer(Seconds{300}), at(10, 0));
    EXPECT_FALSE(session().endingSoonPending);
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(10, 5));
    EXPECT_EQ(update(at(10, 0)), Texts{});
    EXPECT_EQ(update(at(10, 5)), Texts{"ended timeElapsed 10:05"});
}

TEST_F(SessionMachineTest, untilSessionWarnsOnlyWithMoreThanFiveMinutesLeft) {
    // Four minutes before 18:00 is too little to arm the warning.
    start(SessionPlan::until(TimeOfDay(18, 0)), at(17, 56));
    EXPECT_EQ(session().endsAt, at(18, 0));
    EXPECT_FALSE(session().endingSoonPending);
    EXPECT_EQ(update(at(18, 0)), Texts{"ended timeElapsed 18:00"});

    // A new start is allowed once the first session has ended. Six minutes to 19:00 arms the
    // warning, due at 18:55.
    start(SessionPlan::until(TimeOfDay(19, 0)), at(18, 54));
    EXPECT_EQ(update(at(18, 55)), Texts{"endingSoon 19:00"});
}

// Extensions.
TEST_F(SessionMachineTest, extendingRearmsTheEndingSoonWarning) {
    start(SessionPlan::timer(Seconds{3600}), at(10, 0));
    // The warning fires at 10:55. Extending at 10:58 then moves the end from 11:00 to 11:15, one
    // fifteen-minute step.
    EXPECT_EQ(update(at(10, 55)), Texts{"endingSoon 11:00"});
    ASSERT_TRUE(machine.canExtend(at(10, 58)));
    EXPECT_EQ(eventTexts(machine.extend(at(10, 58))), Texts{"extended 11:15"});
    // The extension arms the warning again, and it falls due at 11:10, five minutes before the new
    // end.
    EXPECT_TRUE(session().endingSoonPending);
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(11, 10));
    EXPECT_EQ(update(at(11, 10)), Texts{"endingSoon 11:15"});
}

TEST_F(SessionMachineTest, extendingWhileTheWarningIsPendingKeepsItPending) {
    start(SessionPlan::timer(Seconds{3600}), at(10, 0));
    // The warning had not fired yet at 10:50, so it simply stays pending for the new end.
    EXPECT_EQ(eventTexts(machine.extend(at(10, 50))), Texts{"extended 11:15"});
    EXPECT_TRUE(session().endingSoonPending);
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(11, 10));
}

TEST_F(SessionMachineTest, extensionNeverGoesBeyondADayFromNow) {
    start(SessionPlan::timer(Seconds{86'400}), at(10, 0));
    // The end is already exactly 24 hours away, so any extension would go past a day from now and
    // none is allowed.
    EXPECT_FALSE(machine.canExtend(at(10, 0)));
    EXPECT_TRUE(machine.extend(at(10, 0)).empty());
    EXPECT_EQ(session().endsAt, at(10 + 24, 0));

    // An hour later the end is 23 hours away: 15 minutes fit.
    EXPECT_TRUE(machine.canExtend(at(11, 0)));
    EXPECT_EQ(eventTexts(machine.extend(at(11, 0))), Texts{"extended 34:15"});
}

TEST_F(SessionMachineTest, extensionIsCutToADayFromNow) {
    start(SessionPlan::timer(Seconds{86'400}), at(10, 0));
    // At 10:06:40 the end, 34:00, is 23 h 53 min 20 s away, so a full fifteen minutes would go
    // past a day and canExtend is still true.
    const Date now = at(10, 0) + Seconds{400};
    ASSERT_TRUE(machine.canExtend(now));
    machine.extend(now);
    // The extension is cut to exactly 86'400 s from now, 34:06:40, instead of the full 34:15.
    EXPECT_EQ(session().endsAt, now + Seconds{86'400});
}

// Stretches on battery and with closed-lid mode engaged.
TEST_F(SessionMachineTest, batteryStretchRestartsAfterAReturnToTheCharger) {
    machine.setSettings(SettingsBuilder{noACRule}.batteryTimeLimit(3600));
    ConditionsBuilder battery;
    battery.power = onBattery(90);
    start(SessionPlan::unlimited(), at(10, 0), battery);
    // A one-hour battery limit from the 10:00 battery start sets the deadline at 11:00.
    // nextDeadline takes the reading because the stretch counts only while on battery.
    EXPECT_EQ(machine.nextDeadline(battery), at(11, 0));
    // The default reading is the charger, which ends the battery stretch.
    EXPECT_EQ(update(at(10, 30)), Texts{});
    EXPECT_EQ(update(at(10, 40), battery), Texts{});
    // Back on battery at 10:40, the stretch restarts from zero, so the deadline is 11:40 rather
    // than 11:00.
    EXPECT_EQ(machine.nextDeadline(battery), at(11, 40));
    EXPECT_EQ(update(at(11, 0), battery), Texts{});
    EXPECT_EQ(update(at(11, 40), battery), Texts{"ended batteryTimeLimit 11:40"});
}

TEST_F(SessionMachineTest, closedLidStretchEndsAfterFourHoursAndRestartsWhenNotEngaged) {
    start(SessionPlan::unlimited(), at(10, 0), engagedOnCharger(), kMachineClosedLid);
    // Four hours from an engaged 10:00 start is 14:00.
    EXPECT_EQ(machine.nextDeadline(engagedOnCharger()), at(14, 0));
    EXPECT_EQ(update(at(12, 0), ConditionsBuilder{}), Texts{}); // helper not ready for a moment
    // Even when queried with an engaged reading, no closed-lid deadline exists, because the
    // stretch was cleared by the last update rather than judged from the reading passed here.
    EXPECT_EQ(machine.nextDeadline(engagedOnCharger()), std::nullopt);
    EXPECT_EQ(update(at(12, 1), engagedOnCharger()), Texts{});
    EXPECT_EQ(update(at(14, 0), engagedOnCharger()), Texts{});
    // The stretch restarted at 12:01, so it runs out four hours later at 16:01, not at 14:00.
    EXPECT_EQ(update(at(16, 1), engagedOnCharger()), Texts{"ended closedLidTimeLimit 16:01"});
}

TEST_F(SessionMachineTest, closedLidStretchEndsAtFourHours) {
    start(SessionPlan::unlimited(), at(10, 0), engagedOnCharger(), kMachineClosedLid);
    // The limit is reached exactly at four hours: one second earlier nothing happens.
    EXPECT_EQ(update(at(13, 59, 59), engagedOnCharger()), Texts{});
    EXPECT_EQ(update(at(14, 0), engagedOnCharger()), Texts{"ended closedLidTimeLimit 14:00"});
}

TEST_F(SessionMachineTest, nextDeadlineIsTheEarliestOfWarningEndAndStretches) {
    start(SessionPlan::timer(Seconds{3600}), at(10, 0));
    // The warning at 10:55 comes before the 11:00 end.
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(10, 55));
    update(at(10, 55));
    EXPECT_EQ(machine.nextDeadline(ConditionsBuilder{}), at(11, 0));

    // The second machine starts on the charger, and its twenty-minute battery limit begins only
    // when the 10:30 reading is on battery.
    SessionMachine battery{SettingsBuilder{noACRule}.batteryTimeLimit(1200), Calendar::utc()};
    ASSERT_TRUE(battery.start(SessionPlan::timer(Seconds{3600}), kMachinePlain, ConditionsBuilder{},
                              at(10, 0)));
    ConditionsBuilder unplugged;
    unplugged.power = onBattery(90);
    battery.update(unplugged, at(10, 30));
    // 10:30 plus twenty minutes is 10:50, earlier than the ending-soon warning at 10:55.
    EXPECT_EQ(battery.nextDeadline(unplugged), at(10, 50));
}

TEST_F(SessionMachineTest, newSettingsActAtTheNextUpdate) {
    machine.setSettings(noACRule);
    ConditionsBuilder battery;
    battery.power = onBattery(90);
    start(SessionPlan::unlimited(), at(10, 0), battery);
    // Restoring the default charger rule mid-session does not end the session by itself; the next
    // update ends it.
    machine.setSettings(SettingsBuilder{});
    EXPECT_TRUE(machine.state().isActive());
    EXPECT_EQ(update(at(10, 1), battery), Texts{"ended chargerDisconnected 10:01"});
}

// Stopping and switching.
TEST_F(SessionMachineTest, stopRecordsTheLastEndAndASecondStopKeepsIt) {
    start(SessionPlan::unlimited(), at(10, 0));
    // stop emits the same ended text that an update would and records the reason and time as
    // lastEnd.
    EXPECT_EQ(eventTexts(machine.stop(EndReason::stoppedByUser(), at(10, 30))),
              Texts{"ended stoppedByUser 10:30"});
    const SessionEnd first{EndReason::stoppedByUser(), at(10, 30)};
    EXPECT_EQ(machine.state().lastEnd(), first);
    // Once idle, a second stop, an update and an extend all emit nothing, and none of them
    // replaces the first end.
    EXPECT_TRUE(machine.stop(EndReason::systemSleep(), at(10, 31)).empty());
    EXPECT_TRUE(update(at(10, 32)).empty());
    EXPECT_TRUE(machine.extend(at(10, 33)).empty());
    // The option switch does nothing to an idle machine, so lastEnd is still the first stop.
    machine.setKeepsDisplayAwake(true);
    EXPECT_EQ(machine.state().lastEnd(), first);
}

TEST_F(SessionMachineTest, keepDisplayAwakeSwitchChangesOnlyTheOption) {
    start(SessionPlan::unlimited(), at(10, 0));
    const ActiveSession before = session();
    machine.setKeepsDisplayAwake(true);
    EXPECT_TRUE(session().options.keepsDisplayAwake);
    // Comparing the whole session proves that only this one option changed.
    ActiveSession expected = before;
    expected.options.keepsDisplayAwake = true;
    EXPECT_EQ(session(), expected);
    // The new option shows up in requirements at once, without waiting for an update.
    EXPECT_TRUE(machine.requirements(ConditionsBuilder{}).preventsDisplaySleep);
}

TEST_F(SessionMachineTest, closedLidSwitchWhileIdleDoesNothing) {
    // Idle, the switch is accepted with no events and does not start a session.
    auto switched = machine.setClosedLid(true, ConditionsBuilder{}, at(10, 0));
    ASSERT_TRUE(switched.has_value());
    EXPECT_TRUE(switched->empty());
    EXPECT_FALSE(machine.state().isActive());
}

TEST_F(SessionMachineTest, closedLidSwitchIsJudgedAsIfAlreadyEngaged) {
    start(SessionPlan::unlimited(), at(10, 0));
    ConditionsBuilder hot = engagedOnCharger();
    hot.thermal = critical;
    // Turning the option on is judged as if closed-lid mode were already engaged, so critical heat
    // with a ready helper refuses it and leaves the option off.
    auto refused = machine.setClosedLid(true, hot, at(10, 1));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), StartRefusal::tooHot());
    EXPECT_FALSE(session().options.closedLid);

    // With the helper not ready, heat does not count and no override is required.
    ConditionsBuilder hotWithoutHelper;
    hotWithoutHelper.thermal = critical;
    // With the helper not ready, the option is accepted, and the update that follows it still
    // warns about the critical heat.
    auto accepted = machine.setClosedLid(true, hotWithoutHelper, at(10, 2));
    ASSERT_TRUE(accepted.has_value());
    EXPECT_EQ(eventTexts(*accepted), Texts{"overheatingWarning"});
    EXPECT_TRUE(session().options.closedLid);
    EXPECT_FALSE(machine.requirements(hotWithoutHelper).disablesSystemSleep);
    // Without a ready helper closed-lid mode is not engaged, so no stretch starts.
    EXPECT_EQ(session().closedLidEngagedSince, std::nullopt);
}

TEST_F(SessionMachineTest, closedLidSwitchOnStartsTheStretchAndOffClearsIt) {
    start(SessionPlan::unlimited(), at(10, 0));
    ASSERT_TRUE(machine.setClosedLid(true, engagedOnCharger(), at(10, 5)).has_value());
    // An engaged switch-on starts the closed-lid stretch at the switch time, not at the session's
    // start.
    EXPECT_EQ(session().closedLidEngagedSince, at(10, 5));
    ConditionsBuilder battery = engagedOnCharger();
    battery.power = onBattery(100);
    // Switching off is never refused, even where switching on would be.
    auto off = machine.setClosedLid(false, battery, at(10, 6));
    ASSERT_TRUE(off.has_value());
    // The switch itself is accepted, but the update that follows uses the battery reading, and the
    // default charger rule ends the session.
    EXPECT_EQ(eventTexts(*off), Texts{"ended chargerDisconnected 10:06"});
}

TEST_F(SessionMachineTest, closedLidSwitchAnswersWhatTheUpdateAnswers) {
    machine.setSettings(SettingsBuilder{}.continuesOnBattery(true));
    start(SessionPlan::timer(Seconds{600}), at(10, 0));
    auto switched = machine.setClosedLid(true, engagedOnCharger(), at(10, 10));
    ASSERT_TRUE(switched.has_value());
    // The switch-on at 10:10 is accepted and then runs an update, which reaches the ten-minute
    // timer's end and reports it.
    EXPECT_EQ(eventTexts(*switched), Texts{"ended timeElapsed 10:10"});
}

// Closed-lid readiness.
struct StatusCase {
    const char* name;
    bool running;
    // The closed-lid request the query judges when no running session's options apply.
    bool requested;
    SessionOptions options;
    ConditionsBuilder conditions;
    ClosedLidStatus expected;
};

ConditionsBuilder withHelper(HelperStatus helper) {
    ConditionsBuilder conditions;
    conditions.helper = helper;
    return conditions;
}

class ClosedLidStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ClosedLidStatusTest, summarisesReadiness) {
    const auto& row = GetParam();
    SessionMachine machine{SettingsBuilder{}, Calendar::utc()};
    // Running rows start engaged on the charger, so the status reflects the row's reading rather
    // than a refused start.
    if (row.running) {
        ASSERT_TRUE(
            machine.start(SessionPlan::unlimited(), row.options, engagedOnCharger(), at(10, 0)));
    }
    EXPECT_EQ(machine.closedLidStatus(row.requested, row.conditions), row.expected);
}

// The lid-sleep flag in the reading separates verifying from canCloseLid for an engaged running
// session.
ConditionsBuilder readyWith(bool lidSleepDisabled) {
    ConditionsBuilder conditions = engagedOnCharger();
    conditions.lidSleepDisabled = lidSleepDisabled;
    return conditions;
}

// The helper's own state decides the status before anything else, even for a running closed-lid
// session, as the notInstalled row shows. A running session without the option reports off
// whatever is requested. An engaged session shows verifying until lid sleep is reported disabled,
// then canCloseLid. In blockedByHeat the reading is also on battery, but tooHot is reported,
// matching heat's precedence elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Rows, ClosedLidStatusTest,
    ::testing::Values(
        StatusCase{"unsupported", false, true, kMachinePlain,
                   withHelper(HelperStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild)),
                   ClosedLidStatus::unsupported(ClosedLidUnsupportedReason::unsignedBuild)},
        StatusCase{"notInstalled", true, true, kMachineClosedLid, withHelper(notInstalled),
                   ClosedLidStatus::notConfigured()},
        StatusCase{"awaitingApproval", false, true, kMachinePlain,
                   withHelper(HelperStatus::awaitingApproval()),
                   ClosedLidStatus::awaitingApproval()},
        StatusCase{"failed", false, false, kMachinePlain, withHelper(HelperStatus::failed()),
                   ClosedLidStatus::helperFailed()},
        StatusCase{"idleRequested", false, true, kMachinePlain, readyWith(false),
                   ClosedLidStatus::ready()},
        StatusCase{"idleNotRequested", false, false, kMachinePlain, readyWith(false),
                   ClosedLidStatus::off()},
        StatusCase{"runningWithoutOptionIgnoresRequest", true, true, kMachinePlain,
                   readyWith(false), ClosedLidStatus::off()},
        StatusCase{"verifying", true, false, kMachineClosedLid, readyWith(false),
                   ClosedLidStatus::verifying()},
        StatusCase{"canCloseLid", true, false, kMachineClosedLid, readyWith(true),
                   ClosedLidStatus::canCloseLid()},
        StatusCase{"blockedOnBattery", false, true, kMachinePlain, engagedOnBattery(90),
                   ClosedLidStatus::blocked(ClosedLidBlocker::chargerRequired())},
        StatusCase{"blockedByHeat", false, true, kMachinePlain,
                   engagedOnBattery(90, ThermalLevel::serious),
                   ClosedLidStatus::blocked(ClosedLidBlocker::tooHot())}),
    [](const auto& info) { return std::string(info.param.name); });

// With continuesOnBattery on, battery no longer blocks by itself, but the low-battery threshold
// still does: 15% blocks, 50% is ready.
TEST(ClosedLidStatusRulesTest, lowBatteryBlocksWhenClosedLidContinuesOnBattery) {
    SessionMachine machine{SettingsBuilder{}.continuesOnBattery(true), Calendar::utc()};
    EXPECT_EQ(machine.closedLidStatus(true, engagedOnBattery(15)),
              ClosedLidStatus::blocked(ClosedLidBlocker::batteryTooLow(15)));
    EXPECT_EQ(machine.closedLidStatus(true, engagedOnBattery(50)), ClosedLidStatus::ready());
}

TEST(ClosedLidChecklistTest, judgesEachItemAsForAnEngagedClosedLid) {
    using Item = ClosedLidChecklist::Item;
    SessionMachine machine{noACRule, Calendar::utc()};
    const auto awaiting = withHelper(HelperStatus::awaitingApproval());
    // The fourth item is the session item, which stays pending while idle; an awaiting helper
    // leaves the first item pending while the charger and heat items are ok.
    const auto checklist = machine.closedLidChecklist(awaiting);
    EXPECT_EQ(checklist, (ClosedLidChecklist{Item::pending, Item::ok, Item::ok, Item::pending}));
    EXPECT_FALSE(checklist.isAllClear());

    // On battery the closed-lid charger rule counts, whatever the energy policy says.
    ConditionsBuilder battery = withHelper(HelperStatus::failed());
    battery.power = onBattery(90);
    battery.thermal = serious;
    // The charger item fails on battery even though noACRule turned off the energy rule, because
    // an engaged closed lid needs the charger.
    EXPECT_EQ(machine.closedLidChecklist(battery),
              (ClosedLidChecklist{Item::failed, Item::failed, Item::failed, Item::pending}));

    ASSERT_TRUE(
        machine.start(SessionPlan::unlimited(), kMachineClosedLid, readyWith(true), at(10, 0)));
    // A running engaged session with lid sleep disabled clears all four items.
    EXPECT_TRUE(machine.closedLidChecklist(readyWith(true)).isAllClear());
    // Only the session item goes back to pending when lid sleep is not yet disabled.
    EXPECT_EQ(machine.closedLidChecklist(readyWith(false)).session, Item::pending);
}

} // namespace
} // namespace tarnel
