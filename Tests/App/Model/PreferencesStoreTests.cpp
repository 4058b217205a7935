// The preferences store on a real defaults file in a temporary configuration folder.
#include "Model/Defaults/JSONDefaultsFile.h"
#include "Model/Defaults/PreferencesStore.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

namespace tarnel {
namespace {

namespace fs = std::filesystem;
using test::fileContents;
using test::permissionBits;
using test::writeFileContents;

// Each test gets a fresh scratch configuration folder, and the defaults file path is derived from
// it under the "Tarnel" name. The members are initialised in declaration order, so configHome must
// stay declared above file, whose initialiser calls configHome.path().
class PreferencesStoreTest : public ::testing::Test {
protected:
    // Each call opens a new JSONDefaultsFile on the same path, so a second call acts as a relaunch
    // that reads what the earlier store wrote. Every store logs to the one shared logger, so line
    // counts add up across stores in a test.
    PreferencesStore makeStore() {
        return PreferencesStore(std::make_shared<JSONDefaultsFile>(file, logger), &logger);
    }

    test::ScratchFolder configHome;
    fs::path file = JSONDefaultsFile::fileIn(configHome.path(), "Tarnel");
    test::RecordingLogger logger;
};

// Moves three fields away from their defaults, so an equal value read back can only have come from
// the file.
SessionPreferences changedPreferences() {
    auto preferences = SessionPreferences::defaults();
    preferences.mode = SessionMode::until;
    preferences.timerDuration = Seconds{5'400};
    preferences.options.closedLid = true;
    return preferences;
}

// Setting agentSafetyCap to nullopt also checks that an empty optional survives the round trip
// rather than coming back as the default cap.
SessionSettings changedSettings() {
    auto settings = SessionSettings::defaults();
    settings.energy.requiresACPower = false;
    settings.agentSafetyCap = std::nullopt;
    settings.agents.endAction = AgentEndAction::sleepNow;
    return settings;
}

// On these defaults the heat alarm is on, while the menu-bar time and finished onboarding are off.
void expectAllDefaults(const PreferencesStore& store) {
    EXPECT_EQ(store.load(), SessionPreferences::defaults());
    EXPECT_EQ(store.loadSettings(), SessionSettings::defaults());
    EXPECT_TRUE(store.playsHeatAlarm());
    EXPECT_FALSE(store.showsRemainingTimeInMenuBar());
    EXPECT_FALSE(store.didFinishOnboarding());
}

// Reading alone must neither create the file nor log anything.
TEST_F(PreferencesStoreTest, firstLaunchReadsEveryDefaultAndWritesNothing) {
    auto store = makeStore();
    expectAllDefaults(store);
    EXPECT_EQ(store.load().timerDuration, Seconds{3'600});
    EXPECT_EQ(store.load().untilTime, (TimeOfDay{18, 0}));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(logger.lines.empty());
}

// The inner block destroys the first store before the relaunched one reads the file.
TEST_F(PreferencesStoreTest, everyValueWrittenIsReadBackByTheNextLaunch) {
    {
        auto store = makeStore();
        store.save(changedPreferences());
        store.saveSettings(changedSettings());
        store.savePlaysHeatAlarm(false);
        store.saveShowsRemainingTimeInMenuBar(true);
        store.saveDidFinishOnboarding();
    }
    auto relaunched = makeStore();
    EXPECT_EQ(relaunched.load(), changedPreferences());
    EXPECT_EQ(relaunched.loadSettings(), changedSettings());
    EXPECT_FALSE(relaunched.playsHeatAlarm());
    EXPECT_TRUE(relaunched.showsRemainingTimeInMenuBar());
    EXPECT_TRUE(relaunched.didFinishOnboarding());
    EXPECT_TRUE(logger.lines.empty());
}

// The record sits in the file as an object with a "data" member. fromJSON turns it back into
// DefaultsData whose bytes equal the preferences' own encoding.
TEST_F(PreferencesStoreTest, recordsAreStoredAsDataHoldingTheirJSONForm) {
    makeStore().save(changedPreferences());
    const auto document = OrderedJSON::parse(fileContents(file));
    ASSERT_TRUE(document.has_value());
    const auto* stored = document->find("sessionPreferences");
    ASSERT_NE(stored, nullptr);
    const auto value = JSONDefaultsFile::fromJSON(*stored);
    ASSERT_TRUE(value.has_value());
    const auto* data = std::get_if<DefaultsData>(&*value);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->bytes, *changedPreferences().encoded());
    EXPECT_NE(stored->find("data"), nullptr);
}

// Two saves in a row must leave exactly one entry in the folder, the defaults file itself. The
// file must be 0600 and the folder 0700.
TEST_F(PreferencesStoreTest, theFileAndItsFolderAreTheUsersAloneAndNoScratchFileIsLeft) {
    auto store = makeStore();
    store.savePlaysHeatAlarm(false);
    store.save(changedPreferences());
    EXPECT_EQ(permissionBits(file), 0600u);
    EXPECT_EQ(permissionBits(file.parent_path()), 0700u);
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()),
              1);
}

// Keys the store does not own keep their place and their form: "1.50" keeps its number text
// instead of being rewritten as 1.5. The newly written key is appended, so it lands at index 3
// after the three existing members.
TEST_F(PreferencesStoreTest, aWriteKeepsEveryOtherKeyInPlace) {
    writeFileContents(
        file,
        R"({"toggleSession": {"data": "AAE="}, "showsRemainingTimeInMenuBar": true, "zeta": 1.50})");
    makeStore().savePlaysHeatAlarm(false);
    const auto document = OrderedJSON::parse(fileContents(file));
    ASSERT_TRUE(document.has_value());
    const auto& members = *document->objectMembers();
    ASSERT_EQ(members.size(), 4u);
    EXPECT_EQ(members[0].key, "toggleSession");
    EXPECT_EQ(members[0].value.find("data")->stringValue(), "AAE=");
    EXPECT_EQ(members[1].key, "showsRemainingTimeInMenuBar");
    EXPECT_EQ(members[2].value.numberText(), "1.50");
    EXPECT_EQ(members[3].key, "playsHeatAlarm");
}

// The file is emptied to "{}" between two saves of the same value. The second save must still
// write it, not skip it as unchanged.
TEST_F(PreferencesStoreTest, savingEqualValuesWritesThemAgain) {
    auto store = makeStore();
    store.save(SessionPreferences::defaults());
    writeFileContents(file, "{}");
    store.save(SessionPreferences::defaults());
    EXPECT_EQ(makeStore().load(), SessionPreferences::defaults());
    EXPECT_NE(OrderedJSON::parse(fileContents(file))->find("sessionPreferences"), nullptr);
}

TEST_F(PreferencesStoreTest, finishingOnboardingTwiceLeavesItFinished) {
    auto store = makeStore();
    store.saveDidFinishOnboarding();
    store.saveDidFinishOnboarding();
    EXPECT_TRUE(makeStore().didFinishOnboarding());
}

// The settings JSON is written straight through JSONDefaultsFile with "agents" replaced by a
// string. Only that part falls back to AgentPolicy{}; energy and the safety cap still load.
TEST_F(PreferencesStoreTest, settingsWithOnlyTheAgentPartBrokenKeepTheOtherParts) {
    auto settings = changedSettings();
    auto json = *settings.toJSON();
    json = json.setting("agents", OrderedJSON::string("broken"));
    JSONDefaultsFile(file, logger).setValue("sessionSettings", DefaultsData{json.compact()});
    const auto loaded = makeStore().loadSettings();
    EXPECT_EQ(loaded.energy, settings.energy);
    EXPECT_EQ(loaded.agentSafetyCap, settings.agentSafetyCap);
    EXPECT_EQ(loaded.agents, AgentPolicy{});
}

// With no defaults file, saves are dropped and reads give defaults. The one exception is
// onboarding, which reads as finished, unlike in expectAllDefaults.
TEST_F(PreferencesStoreTest, withoutUserDefaultsEveryReadIsItsDefaultAndNoFirstRunIsShown) {
    PreferencesStore store(nullptr);
    store.save(changedPreferences());
    store.savePlaysHeatAlarm(false);
    EXPECT_EQ(store.load(), SessionPreferences::defaults());
    EXPECT_TRUE(store.playsHeatAlarm());
    EXPECT_FALSE(store.showsRemainingTimeInMenuBar());
    EXPECT_TRUE(store.didFinishOnboarding());
}

// A regular file occupies the path where the folder must go, so the write fails. The switch keeps
// its default of true, and exactly one error line is logged under "preferences".
TEST_F(PreferencesStoreTest, aFailedWriteIsLoggedAndChangesNothing) {
    writeFileContents(configHome.path() / "Tarnel", "a file where the folder belongs");
    auto store = makeStore();
    store.savePlaysHeatAlarm(false);
    EXPECT_TRUE(store.playsHeatAlarm());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, LogLevel::error);
    EXPECT_EQ(logger.lines[0].category, "preferences");
}

// Switches read only Booleans: another kind under the key is its default.
struct SwitchCase {
    // The case name, which the instantiation below also uses as the test's name.
    std::string name;
    // Raw JSON placed under both switch keys.
    std::string storedJSON;
    // The expected read; true for every non-Boolean because that is the heat alarm's default.
    bool playsHeatAlarm;
    // The expected read; false for every non-Boolean because that is this switch's default.
    bool showsRemainingTime;
};

class SwitchKindTest : public PreferencesStoreTest,
                       public ::testing::WithParamInterface<SwitchCase> {};

// For example, "numberOne" stores 1 under both keys. The heat alarm reads true only because true
// is its default, and the remaining-time switch reads false even though 1 is stored.
TEST_P(SwitchKindTest, readsOnlyABooleanAsTheSwitch) {
    const auto& param = GetParam();
    writeFileContents(file, R"({"playsHeatAlarm": )" + param.storedJSON +
                                R"(, "showsRemainingTimeInMenuBar": )" + param.storedJSON + "}");
    auto store = makeStore();
    EXPECT_EQ(store.playsHeatAlarm(), param.playsHeatAlarm);
    EXPECT_EQ(store.showsRemainingTimeInMenuBar(), param.showsRemainingTime);
}

INSTANTIATE_TEST_SUITE_P(Kinds, SwitchKindTest,
                         ::testing::Values(SwitchCase{"booleanFalse", "false", false, false},
                                           SwitchCase{"booleanTrue", "true", true, true},
                                           SwitchCase{"text", R"("no")", true, false},
                                           SwitchCase{"textTrue", R"("true")", true, false},
                                           SwitchCase{"numberOne", "1", true, false},
                                           SwitchCase{"numberZero", "0", true, false},
                                           SwitchCase{"null", "null", true, false},
                                           SwitchCase{"data", R"({"data": "AQ=="})", true, false}),
                         [](const auto& info) { return info.param.name; });

// A damaged file or value: every read falls back to its default, the damage is said once, and
// the file stays exactly as it was until the user changes a setting.
struct DamageCase {
    std::string name;
    // The damaged file's bytes, used when make is null; for "emptyFile" this is the empty string.
    std::string contents;
    // The file as a whole does not read, rather than one value in it.
    bool wholeFile;
    // The contents are made by the test, too large to be built for every listing of the suite.
    std::string (*make)() = nullptr;
};

class DamagedDefaultsTest : public PreferencesStoreTest,
                            public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedDefaultsTest, startsWithDefaultsSaysSoOnceAndKeepsTheFileUntilAChange) {
    // The generator, when set, takes precedence over contents, which is why
    // "tenMegabytesOfGarbage" passes an empty string.
    const auto contents = GetParam().make ? GetParam().make() : GetParam().contents;
    writeFileContents(file, contents);
    {
        auto store = makeStore();
        // Reading everything twice in one store, then destroying it, must still leave a single log
        // line, so the damage is reported only once.
        expectAllDefaults(store);
        expectAllDefaults(store);
    }
    EXPECT_EQ(logger.lines.size(), 1u);
    for (const auto& line : logger.lines) {
        EXPECT_EQ(line.level, LogLevel::error);
        EXPECT_EQ(line.category, "preferences");
    }
    // The file must be byte-for-byte unchanged after all those reads.
    EXPECT_TRUE(fileContents(file) == contents);
    // The kept copy's path is the defaults path with ".damaged" appended.
    const auto kept = fs::path(file).concat(".damaged");
    EXPECT_FALSE(fs::exists(kept));

    auto store = makeStore();
    // save returns true on success; the first save after the damage is what replaces the file.
    ASSERT_TRUE(store.save(changedPreferences()));
    EXPECT_EQ(makeStore().load(), changedPreferences());
    EXPECT_EQ(permissionBits(file), 0600u);
    // A damaged file's bytes stay beside it, said once; a damaged value is just replaced.
    EXPECT_EQ(fs::exists(kept), GetParam().wholeFile);
    // Only the whole-file case adds a second log line, and that line names the kept copy's path.
    if (GetParam().wholeFile) {
        EXPECT_TRUE(fileContents(kept) == contents);
        ASSERT_EQ(logger.lines.size(), 2u);
        EXPECT_NE(logger.lines[1].message.find(kept.string()), std::string::npos);
    }
}

// Each byte depends only on its index, so every run produces the same ten megabytes. Index 0 gives
// 7, index 1 gives 138, and index 2 gives 269 % 251 = 18.
std::string bigGarbage() {
    constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;
    std::string garbage(kTenMegabytes, '\0');
    for (std::size_t index = 0; index < garbage.size(); ++index) {
        garbage[index] = static_cast<char>((index * 131 + 7) % 251);
    }
    return garbage;
}

// wholeFile is true where the document itself does not parse and false where only one value under
// a key is unusable.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedDefaultsTest,
    ::testing::Values(DamageCase{"truncated", R"({"playsHeatAlarm": false, "sessionPrefer)", true},
                      DamageCase{"trailingComma", "{\"didFinishOnboarding\": true,}\n", true},
                      DamageCase{"notJSON", "playsHeatAlarm = false\n", true},
                      DamageCase{"emptyFile", "", true},
                      DamageCase{"arrayAtTheTop", R"([{"playsHeatAlarm": false}])", true},
                      DamageCase{"notUTF8", "{\"playsHeatAlarm\": \"\xff\xfe\"}", true},
                      DamageCase{"preferencesAsText", R"({"sessionPreferences": "timer"})", false},
                      DamageCase{"preferencesDataNotJSON",
                                 R"({"sessionPreferences": {"data": "bm90IGpzb24="}})", false},
                      DamageCase{"preferencesDataNotBase64",
                                 R"({"sessionPreferences": {"data": "%%%"}})", false},
                      DamageCase{"settingsAsNumber", R"({"sessionSettings": 12})", false},
                      DamageCase{"heatAlarmAsText", R"({"playsHeatAlarm": "off"})", false},
                      DamageCase{"tenMegabytesOfGarbage", "", true, bigGarbage}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel
