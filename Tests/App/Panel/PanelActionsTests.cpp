// Every press of the panel's content reaches the model's operations: sessions started, extended
// and stopped, preferences and settings stored, the settings opened, banners dismissed.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

class PanelActionsTest : public PanelControllerTest {};

TEST_F(PanelActionsTest, StartsExtendsAndStopsASessionFromItsButtons) {
    open();
    click(item("primaryButton"));
    ASSERT_TRUE(model->isActive());
    ASSERT_TRUE(runQtLoopUntil([this] { return panelView().view().primaryTitle == "Stop"; }));
    ASSERT_TRUE(runQtLoopUntil([this] {
        const QQuickItem* content = item("activeContent");
        return content != nullptr && content->isVisible();
    }));

    // A one-hour timer can take another quarter of an hour.
    ASSERT_TRUE(model->coordinator().canExtend());
    const auto before = model->session()->endsAt;
    click(item("extendButton"));
    ASSERT_TRUE(before && model->session()->endsAt);
    EXPECT_EQ(*model->session()->endsAt - *before, Seconds{15 * 60});

    click(item("primaryButton"));
    EXPECT_FALSE(model->isActive());
    EXPECT_EQ(model->coordinator().state().lastEnd()->reason, EndReason::stoppedByUser());
}

TEST_F(PanelActionsTest, ReturnStartsASessionWhileIdle) {
    open();
    waitForKeyboardFocus();
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_TRUE(model->isActive());
}

TEST_F(PanelActionsTest, TheModePickerAndTheStepperWriteTheStoredPreferences) {
    open();
    const Seconds before = model->preferences().timerDuration;
    click(item("modeStepperIncrease"));
    EXPECT_GT(model->preferences().timerDuration, before);

    // The picker's four segments in order: Timer, Until, Unlimited, Agent.
    click(item("modePicker"), {2.5 / 4, 0.5});
    EXPECT_EQ(model->preferences().mode, SessionMode::unlimited);
    settle();
    EXPECT_FALSE(panelView().view().showsSessionHero);

    // What the panel wrote is what the next launch reads.
    const SessionPreferences written = model->preferences();
    panel.reset();
    model.reset();
    model = test::liveModel(configuration());
    EXPECT_EQ(model->preferences().mode, SessionMode::unlimited);
    EXPECT_EQ(model->preferences().timerDuration, written.timerDuration);
}

// Qt reads the system locale once per process, from the environment it starts with; the test
// that needs the C locale runs in a child of this suite started in it.
constexpr const char* kCLocaleChild = "TARNEL_TEST_PANEL_IN_C_LOCALE";

// Under LANG=C.UTF-8 the system locale is Qt's C locale, whose short time format has seconds:
// the times of day that the panel shows and speaks still have hours and minutes only.
TEST_F(PanelActionsTest, TimesOfDayShowNoSecondsInTheCLocale) {
    if (std::getenv(kCLocaleChild) == nullptr) {
        const std::string log = (folder.path() / "c-locale-child.log").string();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        test::ChildProcess child(
            {fs::canonical("/proc/self/exe").string(),
             std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
            {.environment = {std::string(kCLocaleChild) + "=1", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                             "LC_TIME=C.UTF-8"},
             .outputFile = log});
        const auto status = child.waitForExit(std::chrono::minutes(3));
        std::stringstream output;
        output << std::ifstream(log).rdbuf();
        ASSERT_TRUE(status.has_value()) << output.str();
        EXPECT_EQ(*status, 0) << output.str();
        return;
    }
    ASSERT_EQ(QLocale::system().language(), QLocale::C);
    const QRegularExpression withSeconds(QStringLiteral("\\d:\\d\\d:\\d\\d"));
    SessionPreferences preferences = model->preferences();
    preferences.mode = SessionMode::until;
    preferences.untilTime = TimeOfDay(18, 0);
    model->setPreferences(preferences);
    open();
    const SessionHeroAdapter& hero = *panel->models()->heroModel();
    ASSERT_TRUE(runQtLoopUntil([&] { return item("heroValue")->property("text") == "18:00"; }))
        << item("heroValue")->property("text").toString().toStdString();
    EXPECT_EQ(item("heroLabel")->property("text").toString(), "Ends at");
    EXPECT_EQ(hero.view().accessibilityValue, "18:00");

    click(item("modePicker"), {0.5 / 4, 0.5});
    ASSERT_EQ(model->preferences().mode, SessionMode::timer);
    click(item("primaryButton"));
    ASSERT_TRUE(model->isActive());
    ASSERT_TRUE(runQtLoopUntil([&] { return item("heroSubtitle")->isVisible(); }));
    const QString until = item("heroSubtitle")->property("text").toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Until \\d\\d:\\d\\d$")).match(until).hasMatch())
        << until.toStdString();
    // The value itself is the countdown, a duration with its seconds; the texts around it
    // name times of day.
    for (const auto& [name, text] : std::initializer_list<std::pair<const char*, QString>>{
             {"label", hero.view().label},
             {"detail", hero.view().detail},
             {"subtitle", hero.view().subtitle},
             {"accessibilityLabel", hero.view().accessibilityLabel},
             {"accessibilityValue", hero.view().accessibilityValue}}) {
        EXPECT_FALSE(withSeconds.match(text).hasMatch()) << name << ": " << text.toStdString();
    }
}

TEST_F(PanelActionsTest, AgentModeWithoutAnAgentLeadsToTheAgentSettings) {
    model->modifyPreferences(
        [](SessionPreferences& preferences) { preferences.mode = SessionMode::agent; });
    open();
    EXPECT_EQ(panelView().view().primaryTitle, "Connect an Agent…");
    click(item("primaryButton"));
    EXPECT_FALSE(model->isActive());
    ASSERT_EQ(settingsOpenings.size(), 1u);
    EXPECT_EQ(settingsOpenings[0], SettingsTab::agent);
}

TEST_F(PanelActionsTest, TheSettingsButtonOpensTheSettingsOnTheirRememberedTab) {
    open();
    click(item("settingsButton"));
    ASSERT_EQ(settingsOpenings.size(), 1u);
    EXPECT_EQ(settingsOpenings[0], std::nullopt);
}

TEST_F(PanelActionsTest, ARefusedClosedLidSwitchReturnsToOff) {
    // Too hot for closed-lid mode, which a running session then refuses to switch on.
    panel.reset();
    model = test::liveModel(configuration(ThermalLevel::serious));
    model->setClosedLidController(readyClosedLid());
    model->coordinator().updateHelper(HelperStatus::ready(), false);
    panel = std::make_unique<PanelController>(
        *model, [this]() -> QQmlEngine& { return *engine; }, model->clock(), "Tarnel", logger);
    open();
    click(item("primaryButton"));
    ASSERT_TRUE(model->isActive());
    settle();
    QQuickItem* toggle = item("closedLidRow/toggleSwitch");
    click(toggle);
    settle();

    EXPECT_TRUE(model->closedLidToggleRefusal().has_value());
    EXPECT_FALSE(model->isClosedLidOn());
    EXPECT_FALSE(toggle->property("isOn").toBool());
}

TEST_F(PanelActionsTest, KeepDisplayOnIsStoredFromItsSwitch) {
    open();
    click(item("displayRow/toggleSwitch"));
    EXPECT_TRUE(model->preferences().options.keepsDisplayAwake);
}

TEST_F(PanelActionsTest, TheBannerOfASessionAGuardrailEndedIsDismissed) {
    open();
    click(item("primaryButton"));
    ASSERT_TRUE(model->isActive());
    // Unplugging ends a session that requires the charger.
    power->change(PowerSnapshot{false, 80});
    ASSERT_FALSE(model->isActive());
    ASSERT_TRUE(runQtLoopUntil([this] { return isShown("endBanner"); }));

    click(item("dismissEndBannerButton"));
    EXPECT_FALSE(model->visibleGuardrailEnd().has_value());
    EXPECT_TRUE(runQtLoopUntil([this] { return !item("endBanner")->isVisible(); }));
}

TEST_F(PanelActionsTest, AnAgentSessionStartsFromThePanelOnceAnAgentIsConnected) {
    // Claude Code is installed: its folder is there.
    fs::create_directories(folder.path() / "home" / ".claude");
    model->agentIntegration().prepare();
    const auto connected = model->agentIntegration().connect(AgentKind::claudeCode);
    ASSERT_TRUE(connected.has_value()) << model->agentIntegration().userMessage(connected.error());
    open();
    click(item("modePicker"), {3.5 / 4, 0.5});
    ASSERT_EQ(model->preferences().mode, SessionMode::agent);
    ASSERT_TRUE(
        runQtLoopUntil([this] { return panelView().view().primaryTitle == "Start Session"; }));

    click(item("primaryButton"));
    ASSERT_TRUE(model->isActive());
    EXPECT_EQ(model->session()->plan.mode(), SessionMode::agent);

    model->agents().record(AgentEvent{AgentKind::claudeCode, "s1", "/home/u/tarnel",
                                      AgentSignal::working, model->now()});
    ASSERT_TRUE(runQtLoopUntil([this] { return item("agentSessionRow") != nullptr; }));
    EXPECT_EQ(item("agentSessionRow/agentFolderName")->property("text").toString(), "tarnel");
}

TEST_F(PanelActionsTest, TheClosedLidSwitchStoresTheChoiceOnceTheComponentIsReady) {
    model->setClosedLidController(readyClosedLid());
    model->coordinator().updateHelper(HelperStatus::ready(), false);
    open();
    QQuickItem* toggle = item("closedLidRow/toggleSwitch");
    ASSERT_TRUE(runQtLoopUntil([toggle] { return toggle->isVisible(); }));
    click(toggle);
    EXPECT_TRUE(model->preferences().options.closedLid);
    EXPECT_TRUE(runQtLoopUntil([toggle] { return toggle->property("isOn").toBool(); }));
}

} // namespace
} // namespace tarnel::test
