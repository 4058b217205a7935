/*
 * Tests the stored session settings record, which, unlike the preferences record, fills gaps from
 * its defaults. Each part (energy, closed lid, agents) either decodes whole or, when missing or
 * damaged, is replaced whole by its default, while the other parts keep their stored values. The
 * agent safety cap follows its own rules: absent means the default cap, null means no cap, any
 * number is kept as is, and any other type fails the whole record. Encoding writes plain numbers,
 * omits an unset battery time limit, writes a missing cap as null, and fails on non-finite
 * numbers.
 */
#include "Session/SessionSettings.h"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace tarnel {
namespace {

// Expected bytes for the defaults: there is no batteryTimeLimit key because it is unset, and the
// cap is the whole number 43200.
constexpr const char* kDefaultSettingsText =
    R"({"energy":{"requiresACPower":true,"stopsOnLowBattery":true,"lowBatteryThreshold":20},)"
    R"("closedLid":{"continuesOnBattery":false},"agentSafetyCap":43200,)"
    R"("agents":{"graceDelay":120,"waitingCountsAsFinished":true,"endAction":"letSleep"}})";

// Reports a failed decode without stopping the test and returns the defaults so later checks can
// run. A test that compares against the defaults therefore relies on the EXPECT_TRUE here to catch
// a failure.
SessionSettings decodedOrFail(const std::string& text) {
    const auto decoded = SessionSettings::decoded(text);
    EXPECT_TRUE(decoded.has_value()) << text;
    return decoded.value_or(SessionSettings::defaults());
}

// The defaults with only the safety cap replaced.
SessionSettings withCap(std::optional<Seconds> cap) {
    SessionSettings settings = SessionSettings::defaults();
    settings.agentSafetyCap = cap;
    return settings;
}

TEST(SessionSettingsTest, EmptyObjectIsTheDefaults) {
    // An empty object has no parts, so every part and the cap take their defaults.
    const SessionSettings settings = decodedOrFail("{}");
    EXPECT_EQ(settings, SessionSettings::defaults());
    EXPECT_TRUE(settings.energy.requiresACPower);
    EXPECT_TRUE(settings.energy.stopsOnLowBattery);
    EXPECT_EQ(settings.energy.lowBatteryThreshold, 20);
    EXPECT_EQ(settings.energy.batteryTimeLimit, std::nullopt);
    EXPECT_FALSE(settings.closedLid.continuesOnBattery);
    EXPECT_EQ(settings.agentSafetyCap, Seconds{43'200});
    EXPECT_EQ(settings.agents.graceDelay, 120);
    EXPECT_TRUE(settings.agents.waitingCountsAsFinished);
    EXPECT_EQ(settings.agents.endAction, AgentEndAction::letSleep);
}

TEST(SessionSettingsTest, DefaultsAreWrittenWithPlainNumbers) {
    EXPECT_EQ(SessionSettings::defaults().encoded(), kDefaultSettingsText);
    EXPECT_EQ(decodedOrFail(kDefaultSettingsText), SessionSettings::defaults());
}

TEST(SessionSettingsTest, SafetyCapAbsentNullOrNumber) {
    struct Case {
        const char* text;
        std::optional<Seconds> cap;
    };
    // A cap of 0 or -5.5 is kept as written; nothing is clamped at decode time.
    const Case cases[] = {
        {R"({})", Seconds{43'200}},
        {R"({"agentSafetyCap":null})", std::nullopt},
        {R"({"agentSafetyCap":7200})", Seconds{7'200}},
        {R"({"agentSafetyCap":0})", Seconds{0}},
        {R"({"agentSafetyCap":-5.5})", Seconds{-5.5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodedOrFail(c.text), withCap(c.cap)) << c.text;
    }
}

TEST(SessionSettingsTest, SafetyCapOfAnotherTypeFailsTheWholeRecord) {
    // Unlike a damaged part, a cap of the wrong type or beyond double range fails the whole
    // record. So does a top level that is not an object.
    const char* const texts[] = {
        R"({"agentSafetyCap":"7200"})",
        R"({"agentSafetyCap":true})",
        R"({"agentSafetyCap":{}})",
        R"({"agentSafetyCap":[7200]})",
        R"({"agentSafetyCap":1e999})",
        R"([])",
        R"(7200)",
        R"(null)",
    };
    for (const char* text : texts) {
        EXPECT_EQ(SessionSettings::decoded(text), std::unexpected(SessionRecordError::malformed))
            << text;
    }
}

TEST(SessionSettingsTest, NoCapIsWrittenAsNullAndReadBack) {
    // Null is written instead of leaving the key out, because an absent key would decode as the
    // 43,200 second default cap.
    const auto bytes = withCap(std::nullopt).encoded();
    ASSERT_TRUE(bytes.has_value());
    EXPECT_NE(bytes->find(R"("agentSafetyCap":null)"), std::string::npos) << *bytes;
    EXPECT_EQ(decodedOrFail(*bytes).agentSafetyCap, std::nullopt);
}

// A damaged part is replaced whole by its default; the other parts keep their stored values.
TEST(SessionSettingsTest, DamagedPartsAreReplacedWhole) {
    struct Case {
        const char* text;
        EnergyPolicy energy;
        bool continuesOnBattery;
    };
    const EnergyPolicy defaultEnergy = EnergyPolicy::defaults();
    // The energy part falls back to EnergyPolicy::defaults when it is missing a required key, is
    // not an object, or holds a fractional or string threshold, a string flag or a string time
    // limit. batteryTimeLimit may be absent or null, 3e1 reads as 30, and unknown keys are
    // ignored. A closed-lid part that is empty, null or holds 1 instead of a boolean gives
    // continuesOnBattery false.
    const Case cases[] = {
        {R"({"energy":{"requiresACPower":false}})", defaultEnergy, false},
        {R"({"energy":{"requiresACPower":false,"stopsOnLowBattery":false,"lowBatteryThreshold":35}})",
         EnergyPolicy{false, false, 35, std::nullopt}, false},
        {R"({"energy":5,"closedLid":{"continuesOnBattery":true}})", defaultEnergy, true},
        {R"({"energy":null,"closedLid":null})", defaultEnergy, false},
        {R"({"energy":{"requiresACPower":false,"stopsOnLowBattery":false,"lowBatteryThreshold":20.5}})",
         defaultEnergy, false},
        {R"({"energy":{"requiresACPower":false,"stopsOnLowBattery":false,"lowBatteryThreshold":"20"}})",
         defaultEnergy, false},
        {R"({"energy":{"requiresACPower":"false","stopsOnLowBattery":false,"lowBatteryThreshold":20}})",
         defaultEnergy, false},
        {R"({"energy":{"requiresACPower":false,"stopsOnLowBattery":false,"lowBatteryThreshold":20,"batteryTimeLimit":"1h"}})",
         defaultEnergy, false},
        {R"({"energy":{"requiresACPower":false,"stopsOnLowBattery":false,"lowBatteryThreshold":20,"batteryTimeLimit":null}})",
         EnergyPolicy{false, false, 20, std::nullopt}, false},
        {R"({"energy":{"requiresACPower":false,"stopsOnLowBattery":true,"lowBatteryThreshold":3,"batteryTimeLimit":7200}})",
         EnergyPolicy{false, true, 3, Seconds{7'200}}, false},
        {R"({"energy":{"stopsOnLowBattery":true,"lowBatteryThreshold":3e1,"requiresACPower":false,"other":1}})",
         EnergyPolicy{false, true, 30, std::nullopt}, false},
        {R"({"closedLid":{"continuesOnBattery":1},"energy":[]})", defaultEnergy, false},
        {R"({"closedLid":{}})", defaultEnergy, false},
    };
    for (const Case& c : cases) {
        const SessionSettings settings = decodedOrFail(c.text);
        EXPECT_EQ(settings.energy, c.energy) << c.text;
        EXPECT_EQ(settings.closedLid.continuesOnBattery, c.continuesOnBattery) << c.text;
        // No case names the cap or the agents part, so both must hold their defaults.
        EXPECT_EQ(settings.agentSafetyCap, Seconds{43'200}) << c.text;
        EXPECT_EQ(settings.agents, AgentPolicy{}) << c.text;
    }
}

TEST(SessionSettingsTest, DamagedAgentPolicyIsReplacedWhole) {
    // A missing endAction, an endAction in the wrong case, and a string in place of the object
    // each reset the agents part. That leaves the whole record at its defaults.
    const char* const texts[] = {
        R"({"agents":{"graceDelay":30,"waitingCountsAsFinished":false}})",
        R"({"agents":{"graceDelay":30,"waitingCountsAsFinished":false,"endAction":"SleepNow"}})",
        R"({"agents":"sleepNow"})",
    };
    for (const char* text : texts) {
        EXPECT_EQ(decodedOrFail(text), SessionSettings::defaults()) << text;
    }
    // A valid agents part survives next to a null cap, while the absent energy part still
    // defaults.
    const SessionSettings kept = decodedOrFail(
        R"({"agents":{"graceDelay":30,"waitingCountsAsFinished":false,"endAction":"shutDown"},)"
        R"("agentSafetyCap":null})");
    EXPECT_EQ(kept.agents, (AgentPolicy{30, false, AgentEndAction::shutDown}));
    EXPECT_EQ(kept.agentSafetyCap, std::nullopt);
    EXPECT_EQ(kept.energy, EnergyPolicy::defaults());
}

TEST(SessionSettingsTest, StoredThresholdIsKeptAsWritten) {
    // Thresholds of -7, 500 and the largest 64-bit integer are written as plain integers and read
    // back unchanged.
    for (std::int64_t threshold : {std::int64_t{3}, std::int64_t{500}, std::int64_t{-7},
                                   std::numeric_limits<std::int64_t>::max()}) {
        SessionSettings settings = SessionSettings::defaults();
        settings.energy.lowBatteryThreshold = threshold;
        const auto bytes = settings.encoded();
        ASSERT_TRUE(bytes.has_value());
        const std::string written = R"("lowBatteryThreshold":)" + std::to_string(threshold);
        EXPECT_NE(bytes->find(written), std::string::npos) << *bytes;
        EXPECT_EQ(decodedOrFail(*bytes).energy.lowBatteryThreshold, threshold);
    }
    // effectiveLowBatteryThreshold raises a stored 3 to 10 and lowers a stored 500 to 80, while
    // the stored value itself stays as written.
    EXPECT_EQ(decodedOrFail(R"({"energy":{"requiresACPower":true,"stopsOnLowBattery":true,)"
                            R"("lowBatteryThreshold":3}})")
                  .energy.effectiveLowBatteryThreshold(),
              10);
    EXPECT_EQ(decodedOrFail(R"({"energy":{"requiresACPower":true,"stopsOnLowBattery":true,)"
                            R"("lowBatteryThreshold":500}})")
                  .energy.effectiveLowBatteryThreshold(),
              80);
}

TEST(SessionSettingsTest, BatteryTimeLimitKeyOnlyWhenSet) {
    EnergyPolicy policy = EnergyPolicy::defaults();
    const auto without = policy.toJSON();
    ASSERT_TRUE(without.has_value());
    // With no limit set, the key is absent from the JSON object rather than null.
    EXPECT_EQ(without->find("batteryTimeLimit"), nullptr);
    policy.batteryTimeLimit = Seconds{5'400};
    const auto with = policy.toJSON();
    ASSERT_TRUE(with.has_value());
    // When set, the limit is written last, after the three required keys.
    EXPECT_EQ(with->compact(), R"({"requiresACPower":true,"stopsOnLowBattery":true,)"
                               R"("lowBatteryThreshold":20,"batteryTimeLimit":5400})");
}

TEST(SessionSettingsTest, DecodingWhatWasEncodedGivesAnEqualRecord) {
    // Fractional times, a zero limit, negative threshold, cap and grace delay, and no cap must all
    // come back equal, so encoding keeps values as they are.
    const SessionSettings records[] = {
        SessionSettings::defaults(),
        SessionSettings{EnergyPolicy{false, false, 35, Seconds{1'800.25}}, ClosedLidPolicy{true},
                        std::nullopt, AgentPolicy{0.5, false, AgentEndAction::sleepNow}},
        SessionSettings{EnergyPolicy{true, true, -20, Seconds{0}}, ClosedLidPolicy{false},
                        Seconds{-60}, AgentPolicy{-5, true, AgentEndAction::shutDown}},
    };
    for (const SessionSettings& record : records) {
        const auto bytes = record.encoded();
        ASSERT_TRUE(bytes.has_value());
        EXPECT_EQ(SessionSettings::decoded(*bytes), record) << *bytes;
    }
}

TEST(SessionSettingsTest, NonFiniteNumbersCannotBeEncoded) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    SessionSettings badLimit = SessionSettings::defaults();
    badLimit.energy.batteryTimeLimit = Seconds{kNaN};
    SessionSettings badCap = SessionSettings::defaults();
    badCap.agentSafetyCap = Seconds{kInfinity};
    SessionSettings badGrace = SessionSettings::defaults();
    badGrace.agents.graceDelay = -kInfinity;
    // A NaN limit, an infinite cap and a negative infinite grace delay each make encoded() return
    // notFinite.
    for (const SessionSettings& settings : {badLimit, badCap, badGrace}) {
        EXPECT_EQ(settings.encoded(), std::unexpected(SessionRecordError::notFinite));
    }
}

TEST(SessionSettingsTest, BytesThatAreNotJSONAreUnreadable) {
    const std::string texts[] = {
        "", "{", "{}}", "{\"energy\":}", std::string(100'000, '{'), std::string("{\"a\xC0\":1}")};
    for (const std::string& text : texts) {
        EXPECT_EQ(SessionSettings::decoded(text), std::unexpected(SessionRecordError::unreadable))
            << text.substr(0, 20);
    }
}

TEST(ClosedLidPolicyTest, JSONFormNeedsItsKey) {
    EXPECT_EQ(ClosedLidPolicy{true}.toJSON().compact(), R"({"continuesOnBattery":true})");
    // Read directly, an empty object or an array fails; only SessionSettings decoding turns that
    // failure into the default part.
    EXPECT_EQ(ClosedLidPolicy::fromJSON(*OrderedJSON::parse("{}")),
              std::unexpected(SessionRecordError::malformed));
    EXPECT_EQ(ClosedLidPolicy::fromJSON(*OrderedJSON::parse("[true]")),
              std::unexpected(SessionRecordError::malformed));
}

} // namespace
} // namespace tarnel
