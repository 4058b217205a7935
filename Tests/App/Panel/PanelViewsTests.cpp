/*
 * Drives the panel's QML content through the real view-model adapters with fixed inputs and checks
 * the outcome by keyboard, mouse, layout, accessibility, rendered pixels and network activity.
 * TestPanel builds one adapter per view, each reading its slice of a PanelInputs, and publishes
 * them to QML as context properties. It counts every operation the QML invokes in a name-to-count
 * map. makePanel checks the quick application and the scene load and focuses the root. The pixel
 * tests instead stage saved gallery scenes with their own SceneRenderer and compare one point
 * against a design-system colour.
 */
#include "DesignSystem/DesignTokens.h"
#include "Panel/Adapters/ActiveContentAdapter.h"
#include "Panel/Adapters/AgentViewsAdapter.h"
#include "Panel/Adapters/IdleContentAdapter.h"
#include "Panel/Adapters/OptionsGroupAdapter.h"
#include "Panel/Adapters/PanelViewAdapter.h"
#include "Panel/Adapters/SessionHeroAdapter.h"
#include "PanelTestSupport.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "SceneRenderer.h"
#include "TestDates.h"
#include "Texts/Panel.h"

#include <QAccessible>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlContext>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickView>
#include <QTest>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace tarnel::test {
namespace {

// A folder's name holds no slash, so the markup neither closes a tag nor names a path.
const QString kHostileFolder = QStringLiteral(R"(<b>x<img src="https:127.0.0.1:1">)");

// Counts every request the engine's network access would make.
std::atomic<int> networkRequests{0};

class CountingManager final : public QNetworkAccessManager {
protected:
    // Counts the request and then hands it to the default behaviour unchanged, so the test
    // observes whether anything is fetched without altering what happens.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* data) override {
        ++networkRequests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

class CountingFactory final : public QQmlNetworkAccessManagerFactory {
public:
    // Giving the manager the engine's parent makes that object own and delete it, as for any
    // QObject child.
    QNetworkAccessManager* create(QObject* parent) override {
        auto* manager = new CountingManager;
        manager->setParent(parent);
        return manager;
    }
};

// What each of the panel's views is computed from; the content shows what the real adapters make
// of it.
struct PanelInputs {
    PanelInput panel;
    IdleContentInput idle;
    ActiveContentInput active;
    AgentActiveInput agentActive;
    OptionsGroupInput options;
};

// Every input, session and clock below is measured against this fixed moment, so countdowns and
// elapsed times do not depend on the real clock.
const Date kViewsNow = utcDate(2026, 5, 4, 12);
// A one-hour timer started 60 s before now, so 3540 s remain and its end is start plus 3600.
const ActiveSession kTimerSession = runningSession(
    SessionPlan::timer(Seconds{3600}), kViewsNow - Seconds{60}, kViewsNow + Seconds{3540});
// An agent session started a minute ago, with no planned end.
const ActiveSession kAgentSession =
    runningSession(SessionPlan::agent(std::nullopt), kViewsNow - Seconds{60}, std::nullopt);

// Everything left at its default except the clocks the idle and agent views read, and the
// closed-lid option reported off.
PanelInputs idlePanel() {
    PanelInputs inputs;
    inputs.idle.now = kViewsNow;
    inputs.agentActive.now = kViewsNow;
    inputs.options.closedLid.status = ClosedLidStatus::off();
    return inputs;
}

PanelInputs activePanel(const ActiveSession& session) {
    // Keeps the idle defaults, marks the panel active in the session's own mode, and gives the
    // session to the active content, which the hero also reads.
    PanelInputs inputs = idlePanel();
    inputs.panel.isActive = true;
    inputs.panel.mode = session.mode();
    inputs.active.session = session;
    return inputs;
}

// Idle, with the start refused for want of a charger.
PanelInputs refusedPanel() {
    PanelInputs inputs = idlePanel();
    inputs.panel.startRefusal = StartRefusal::chargerRequired();
    return inputs;
}

// Idle in agent mode, with a forced sleep counting down.
PanelInputs forcedActionPanel() {
    PanelInputs inputs = idlePanel();
    inputs.idle.mode = SessionMode::agent;
    // The forced sleep is due one minute after now.
    inputs.idle.forcedPending =
        ForcedEndAction::Pending{AgentEndAction::sleepNow, kViewsNow + Seconds{60}};
    return inputs;
}

// A running one-hour timer whose extend button is enabled or disabled by canExtend.
PanelInputs extendablePanel(bool canExtend) {
    PanelInputs inputs = activePanel(kTimerSession);
    inputs.active.canExtend = canExtend;
    return inputs;
}

// An agent session whose agents are done, with a forced sleep to skip.
PanelInputs finishingPanel() {
    PanelInputs inputs = activePanel(kAgentSession);
    // The finishing phase runs until 90 s after now.
    inputs.agentActive.phase = AgentEndCondition::Phase::finishing(kViewsNow + Seconds{90});
    inputs.agentActive.endActionForCurrentSession = AgentEndAction::sleepNow;
    return inputs;
}

// The panel's content on the real view models, each reading its fixed input; their operations
// count their calls by name.
class TestPanel {
public:
    explicit TestPanel(PanelInputs inputs, const std::function<void(QQmlEngine&)>& prepare = {})
        : inputs_(std::move(inputs)) {
        // The QML refers to each view model by a context property name set in the callback below,
        // so the two lists must agree.
        scene_ = std::make_unique<QuickScene>(
            QStringLiteral(R"(import Tarnel.Panel
PanelContent {
    width: 360
    panelModel: testPanel
    idleModel: testIdle
    heroModel: testHero
    activeModel: testActive
    agentIdleModel: testAgentIdle
    agentActiveModel: testAgentActive
    optionsModel: testOptions
})"),
            400, 700, [this, &prepare](QQmlEngine& engine) {
                QQmlContext& context = *engine.rootContext();
                context.setContextProperty("testPanel", &panel_);
                context.setContextProperty("testIdle", &idle_);
                context.setContextProperty("testHero", &hero_);
                context.setContextProperty("testActive", &active_);
                context.setContextProperty("testAgentIdle", &agentIdle_);
                context.setContextProperty("testAgentActive", &agentActive_);
                context.setContextProperty("testOptions", &options_);
                // Runs after all the view models are published, so a test can adjust the engine
                // with them already in place.
                if (prepare) {
                    prepare(engine);
                }
            });
    }

    QuickScene& scene() { return *scene_; }
    // Looks up without inserting, so asking about an operation never called returns 0 and leaves
    // calls() an exact record.
    int callsOf(const std::string& name) const {
        const auto found = calls_.find(name);
        return found == calls_.end() ? 0 : found->second;
    }
    const std::map<std::string, int>& calls() const { return calls_; }
    // Joins the recorded names in map order, each followed by a space, for failure messages.
    std::string callNames() const {
        std::string names;
        for (const auto& [name, count] : calls_) {
            names += name + " ";
        }
        return names;
    }

private:
    // The returned operation counts its calls under the given name, creating the entry on the
    // first call. It keeps `this`, so it is only valid while the panel lives.
    std::function<void()> record(std::string name) {
        return [this, name] {
            ++calls_[name];
        };
    }

    // Declared before the adapters, whose read functions return a copy of their slice on each
    // call, so the slices must exist first.
    PanelInputs inputs_;
    std::map<std::string, int> calls_;
    EnglishFormat english_;
    PanelViewAdapter panel_{[this] { return inputs_.panel; }, english_.format, "Tarnel",
                            PanelViewAdapter::Actions{record("start"), record("stop"),
                                                      record("openAgentSettings"),
                                                      record("openSettings")}};
    IdleContentAdapter idle_{
        [this] { return inputs_.idle; }, english_.format,
        IdleContentAdapter::Actions{
            [this](SessionMode mode) { ++calls_["selectMode" + std::to_string(int(mode))]; },
            record("dismissEndBanner"), record("cancelForcedAction")}};
    // The hero reads the active slice's session and always uses kViewsNow as its clock.
    SessionHeroAdapter hero_{[this] {
                                 SessionHeroInput input;
                                 input.session = inputs_.active.session;
                                 input.now = kViewsNow;
                                 return input;
                             },
                             english_.format};
    ActiveContentAdapter active_{[this] { return inputs_.active; }, record("extend")};
    // Agent idle always reads a default input. Its selections are counted without recording which
    // action was chosen.
    AgentIdleAdapter agentIdle_{[] { return AgentIdleInput{}; },
                                [this](AgentEndAction) {
                                    ++calls_["selectEndAction"];
                                }};
    AgentActiveAdapter agentActive_{
        [this] { return inputs_.agentActive; },
        AgentActiveAdapter::Actions{record("stayAwake"), record("skipForcedAction")}};
    OptionsGroupAdapter options_{
        [this] { return inputs_.options; },
        OptionsGroupAdapter::Actions{
            [this](bool isOn) { ++calls_[isOn ? "setClosedLidtrue" : "setClosedLidfalse"]; },
            [this](bool isOn) {
                ++calls_[isOn ? "setKeepsDisplayAwaketrue" : "setKeepsDisplayAwakefalse"];
            },
            [this](ClosedLidButtonAction) {
                ++calls_["pressClosedLidButton"];
            }}};
    // Made last and gone first: its bindings read the view models.
    std::unique_ptr<QuickScene> scene_;
};

std::unique_ptr<TestPanel> makePanel(const PanelInputs& inputs) {
    // Returns null without a recorded failure when no quick application is available. It adds a
    // failure when the QML does not load. Callers assert non-null in both cases.
    if (!ensureQuickApplication()) {
        return nullptr;
    }
    auto panel = std::make_unique<TestPanel>(inputs);
    if (!panel->scene().ok()) {
        ADD_FAILURE() << panel->scene().errors().toStdString();
        return nullptr;
    }
    // Root focus lets the key clicks below reach the panel's key handling without a prior click.
    panel->scene().root()->forceActiveFocus();
    return panel;
}

struct KeyCase {
    std::string name;
    PanelInputs inputs;
    Qt::Key key;
    const char* expectedCall; // nullptr: the key goes on to the panel
};

class PanelViewsKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PanelViewsKeyTest, KeyReachesOnlyTheOperationItStandsFor) {
    const KeyCase& c = GetParam();
    auto panel = makePanel(c.inputs);
    ASSERT_NE(panel, nullptr);
    // The key goes to the window. The map must then hold exactly the expected name with count one,
    // or nothing at all when no call is expected.
    QTest::keyClick(&panel->scene().window(), c.key);
    if (c.expectedCall) {
        EXPECT_EQ(panel->callsOf(c.expectedCall), 1);
        EXPECT_EQ(panel->calls().size(), 1) << "other operations ran too: " << panel->callNames();
    } else {
        EXPECT_TRUE(panel->calls().empty()) << panel->callNames();
    }
}

// Return triggers the primary action only when it is allowed. Escape acts only when a forced
// action is pending, and otherwise is left to the panel.
INSTANTIATE_TEST_SUITE_P(
    Keys, PanelViewsKeyTest,
    ::testing::Values(
        KeyCase{"ReturnStartsWhileIdle", idlePanel(), Qt::Key_Return, "start"},
        KeyCase{"ReturnDoesNothingWhileStartIsRefused", refusedPanel(), Qt::Key_Return, nullptr},
        // Return presses the focused button, Stop as the panel opens.
        KeyCase{"ReturnOnTheFocusedStopStopsTheSession", activePanel(kTimerSession), Qt::Key_Return,
                "stop"},
        KeyCase{"EscapeCancelsAPendingForcedAction", forcedActionPanel(), Qt::Key_Escape,
                "cancelForcedAction"},
        KeyCase{"EscapeGoesOnToThePanelOtherwise", idlePanel(), Qt::Key_Escape, nullptr}),
    [](const auto& info) { return info.param.name; });

struct ClickCase {
    std::string name;
    PanelInputs inputs;
    QString target;
    const char* expectedCall;
};

class PanelViewsClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(PanelViewsClickTest, ClickCallsTheModelsOperation) {
    const ClickCase& c = GetParam();
    auto panel = makePanel(c.inputs);
    ASSERT_NE(panel, nullptr);
    QuickScene& scene = panel->scene();
    QQuickItem* target = scene.item(c.target);
    ASSERT_NE(target, nullptr) << c.target.toStdString();
    // Waits until layout gives the target a size, since its centre is only meaningful once it is
    // visible and wider than zero.
    ASSERT_TRUE(runQtLoopUntil([&] { return target->isVisible() && target->width() > 0; }));
    // Placed by the next frame: a click before it may land beside the button.
    ASSERT_TRUE(waitForFrame(scene.window()));
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, scene.centreOf(target));
    // The operation may run on a later loop turn, so the count is polled rather than read once.
    EXPECT_TRUE(runQtLoopUntil([&] { return panel->callsOf(c.expectedCall) == 1; }))
        << panel->callNames();
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, PanelViewsClickTest,
    ::testing::Values(
        ClickCase{"PrimaryStarts", idlePanel(), "primaryButton", "start"},
        ClickCase{"PrimaryStops", activePanel(kTimerSession), "primaryButton", "stop"},
        ClickCase{"SettingsButtonOpensSettings", idlePanel(), "settingsButton", "openSettings"},
        ClickCase{"ForcedActionCancelButtonCancels", forcedActionPanel(),
                  "cancelForcedActionButton", "cancelForcedAction"},
        ClickCase{"ExtendButtonExtends", extendablePanel(true), "extendButton", "extend"},
        ClickCase{"FinishingCardKeepsAwake", finishingPanel(), "stayAwakeButton", "stayAwake"},
        ClickCase{"FinishingCardSkipsTheForcedAction", finishingPanel(), "skipForcedActionButton",
                  "skipForcedAction"}),
    [](const auto& info) { return info.param.name; });

// Invokes the row's request signal directly instead of clicking, which tests the round trip
// through the model.
TEST(PanelViewsClosedLidTest, RefusedSwitchFallsBackToOff) {
    auto panel = makePanel(idlePanel());
    ASSERT_NE(panel, nullptr);
    QQuickItem* row = panel->scene().item("closedLidRow");
    ASSERT_NE(row, nullptr);
    // The model refuses: it records the request and its view stays off.
    QMetaObject::invokeMethod(row, "flipRequested", Q_ARG(bool, true));
    EXPECT_EQ(panel->callsOf("setClosedLidtrue"), 1);
    // isOn follows the model's closed-lid status, which the idle inputs keep off, not the
    // requested value.
    EXPECT_FALSE(row->property("isOn").toBool());
}

// A disabled button must still show its help on hover. The test checks that the tooltip opens with
// the limit text, and that a click on the button then records no extend.
TEST(PanelViewsExtendTest, TheHelpOfADisabledExtendButtonShowsUnderThePointer) {
    auto panel = makePanel(extendablePanel(false));
    ASSERT_NE(panel, nullptr);
    QuickScene& scene = panel->scene();
    QQuickItem* button = scene.item("extendButton");
    // A tooltip is a popup, found among the objects rather than the items.
    QObject* help = scene.root()->findChild<QObject*>(QStringLiteral("extendHelp"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(runQtLoopUntil([&] { return button->isVisible() && button->width() > 0; }));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(help->property("visible").toBool());

    QTest::mouseMove(&scene.window(), scene.centreOf(button));
    EXPECT_TRUE(runQtLoopUntil([&] { return help->property("visible").toBool(); }));
    EXPECT_EQ(help->property("text").toString().toStdString(), texts::kExtendLimitHelp);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, scene.centreOf(button));
    EXPECT_EQ(panel->callsOf("extend"), 0);
}

TEST(PanelViewsAgentFolderTest, MarkupInAFolderNameShowsAsCharactersAndLoadsNothing) {
    ASSERT_TRUE(ensureQuickApplication());
    static CountingFactory factory;
    // The counter is shared by the whole process, so it is reset before this panel is made.
    networkRequests = 0;
    PanelInputs inputs = activePanel(kAgentSession);
    inputs.agentActive.sessions = {AgentSession{"claudeCode:a", AgentKind::claudeCode,
                                                "/home/u/" + kHostileFolder.toStdString(),
                                                AgentActivity::working, kViewsNow}};
    // The factory is installed through the prepare callback, so the engine uses the counting
    // manager for any network access the QML attempts.
    TestPanel panel(inputs,
                    [](QQmlEngine& engine) { engine.setNetworkAccessManagerFactory(&factory); });
    QuickScene& scene = panel.scene();
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* folder = scene.item("agentFolderName");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->property("text").toString(), kHostileFolder);
    // Plain text format means the markup in the name is shown as characters rather than rendered.
    EXPECT_EQ(folder->property("textFormat").toInt(), Qt::PlainText);
    ASSERT_TRUE(runQtLoopUntil([&] { return folder->isVisible() && folder->width() > 0; }));
    // The extra wait gives any image load time to start before the count is read.
    QTest::qWait(100);
    EXPECT_EQ(networkRequests.load(), 0);
}

// The rectangle of `item` in the window's coordinates.
QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// Idle, with the closed-lid component still to be set up.
PanelInputs setUpPanel() {
    PanelInputs inputs = idlePanel();
    // A not-configured status makes the options row show its set-up button, which the width test
    // measures.
    inputs.options.closedLid.status = ClosedLidStatus::notConfigured();
    return inputs;
}

struct WidthCase {
    std::string name;
    PanelInputs inputs;
    QString button;
    // The button spans this item's width less `inset`.
    QString container;
    double inset;
};

class PanelViewsWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PanelViewsWidthTest, TextButtonsTakeTheWholeWidthOfTheirPlace) {
    const WidthCase& c = GetParam();
    auto panel = makePanel(c.inputs);
    ASSERT_NE(panel, nullptr);
    QQuickItem* button = panel->scene().item(c.button);
    QQuickItem* container = panel->scene().item(c.container);
    ASSERT_NE(button, nullptr) << c.button.toStdString();
    ASSERT_NE(container, nullptr) << c.container.toStdString();
    ASSERT_TRUE(runQtLoopUntil([&] { return button->isVisible() && button->width() > 0; }));
    // The button's width must equal the container's width less the inset, within half a pixel.
    EXPECT_NEAR(button->width(), container->width() - c.inset, 0.5);
    // The right edge is flush with the container's unless the inset exceeds 44. For the banner, 56
    // is 12 of left padding plus 32 of indent plus 12 of right padding, so its right edge sits 12
    // short.
    EXPECT_NEAR(sceneRect(button).right(), sceneRect(container).right() - (c.inset > 44 ? 12 : 0),
                0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PanelViewsWidthTest,
    ::testing::Values(WidthCase{"ExtendSpansTheCard", extendablePanel(true), "extendButton",
                                "activeContent", 0},
                      // The set-up button sits under the row's title, 44 in from the row's edge.
                      WidthCase{"ClosedLidSetUpSpansTheDetail", setUpPanel(), "closedLidButton",
                                "closedLidRow", 44},
                      // The banner pads 12 on each side, and its button is indented by 32 more.
                      WidthCase{"ForcedActionCancelSpansTheBanner", forcedActionPanel(),
                                "cancelForcedActionButton", "forcedActionBanner", 56}),
    [](const auto& info) { return info.param.name; });

TEST(PanelViewsModePickerTest, SegmentsAreEquallyWide) {
    auto panel = makePanel(idlePanel());
    ASSERT_NE(panel, nullptr);
    QuickScene& scene = panel->scene();
    QQuickItem* picker = scene.item("modePicker");
    ASSERT_NE(picker, nullptr);
    // Waits for the last of the four segments, since they may appear after the picker itself. Each
    // must take a quarter of the picker's width, within half a pixel.
    ASSERT_TRUE(runQtLoopUntil([&] { return scene.item("modePicker/segment_3") != nullptr; }));
    for (int index = 0; index < 4; ++index) {
        QQuickItem* segment = scene.item(QStringLiteral("modePicker/segment_%1").arg(index));
        ASSERT_NE(segment, nullptr);
        EXPECT_NEAR(segment->width(), picker->width() / 4, 0.5) << "segment " << index;
    }
}

// The controls without a text of their own are named for assistive technologies from the table.
// The stepper's halves are for the pointer: a reader meets the value they step as one element,
// named by the setting and reading its spoken value.
TEST(PanelViewsSpokenNamesTest, ThePickerAndTheSettingSayWhatTheyAreAndTheHalvesAreNoElements) {
    auto panel = makePanel(idlePanel());
    ASSERT_NE(panel, nullptr);
    QuickScene& scene = panel->scene();
    ASSERT_TRUE(runQtLoopUntil([&] { return scene.item("modePicker/segment_3") != nullptr; }));
    const auto nameOf = [&](const char* item) {
        // Reports "(none)" when the item has no accessible element, so a failed comparison still
        // prints a readable value.
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(scene.item(item));
        return element != nullptr ? element->text(QAccessible::Name) : QStringLiteral("(none)");
    };
    EXPECT_EQ(nameOf("modePicker"), "Mode");
    EXPECT_EQ(nameOf("modePicker/segment_2"), "Unlimited");
    EXPECT_EQ(nameOf("heroSetting"), "Duration");
    QAccessibleInterface* setting =
        QAccessible::queryAccessibleInterface(scene.item("heroSetting"));
    ASSERT_NE(setting, nullptr);
    // The setting is exposed as a spin box whose text is its spoken value. With the idle defaults,
    // that value must read "1 hour".
    EXPECT_EQ(setting->role(), QAccessible::SpinBox);
    ASSERT_NE(setting->textInterface(), nullptr);
    EXPECT_EQ(setting->textInterface()->text(0, setting->textInterface()->characterCount()),
              "1 hour");
    // Each half must be out of the tab chain. It must also have no accessible element, no parent,
    // or not be listed among its parent's children, so a reader never lands on it.
    for (const char* half : {"modeStepperDecrease", "modeStepperIncrease"}) {
        QQuickItem* item = scene.item(half);
        ASSERT_NE(item, nullptr) << half;
        EXPECT_FALSE(item->activeFocusOnTab()) << half;
        QAccessibleInterface* element = QAccessible::queryAccessibleInterface(item);
        EXPECT_TRUE(element == nullptr || element->parent() == nullptr ||
                    element->parent()->indexOfChild(element) < 0)
            << half;
    }
}

// Hovers the increase half until its tooltip opens, then maps the tooltip's geometry, given in the
// half's coordinates, into the scene and requires it not to overlap the value block.
TEST(PanelViewsStepperHelpTest, TheHelpOfAStepperHalfLeavesTheValueInView) {
    auto panel = makePanel(idlePanel());
    ASSERT_NE(panel, nullptr);
    QuickScene& scene = panel->scene();
    QQuickItem* half = scene.item("modeStepperIncrease");
    QQuickItem* value = scene.item("heroValueBlock");
    ASSERT_NE(half, nullptr);
    ASSERT_NE(value, nullptr);
    QObject* help = half->findChild<QObject*>(QStringLiteral("stepperHalfHelp"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(runQtLoopUntil([&] { return half->isVisible() && half->width() > 0; }));
    QTest::mouseMove(&scene.window(), scene.centreOf(half));
    ASSERT_TRUE(runQtLoopUntil([&] { return help->property("opened").toBool(); }));
    const QRectF tip = half->mapRectToScene(
        QRectF(help->property("x").toReal(), help->property("y").toReal(),
               help->property("width").toReal(), help->property("height").toReal()));
    EXPECT_GT(tip.height(), 0);
    EXPECT_FALSE(tip.intersects(sceneRect(value)))
        << "help at y " << tip.top() << ".." << tip.bottom() << ", value at y "
        << sceneRect(value).top() << ".." << sceneRect(value).bottom();
}

// The bounding box of the pixels inside `area` that differ clearly from the area's corner.
QRect inkBox(const QImage& image, QRect area) {
    // The top-left pixel of the area is taken as the background colour.
    const QColor ground = image.pixelColor(area.topLeft());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int difference = std::max({std::abs(pixel.red() - ground.red()),
                                             std::abs(pixel.green() - ground.green()),
                                             std::abs(pixel.blue() - ground.blue())});
            // A pixel counts as ink when any channel differs from the ground by more than 60 of
            // 255. If none does, the box stays null with width and height 0, which fails the size
            // check.
            if (difference > 60) {
                box = box.united(QRect(x, y, 1, 1));
            }
        }
    }
    return box;
}

struct SymbolSizeCase {
    std::string name;
    QString symbol;
    int minimumExtent; // pixels, along the longer side of its drawing
};

class PanelViewsSymbolSizeTest : public ::testing::TestWithParam<SymbolSizeCase> {};

// A 14-point tile symbol spans about 18 to 20 pixels, the 12-point gear about 15.
TEST_P(PanelViewsSymbolSizeTest, SymbolsAreDrawnAtTheirDesignedSize) {
    const SymbolSizeCase& c = GetParam();
    auto panel = makePanel(idlePanel());
    ASSERT_NE(panel, nullptr);
    QuickScene* scene = &panel->scene();
    QQuickItem* symbol = scene->item(c.symbol);
    ASSERT_NE(symbol, nullptr) << c.symbol.toStdString();
    ASSERT_TRUE(runQtLoopUntil([&] { return symbol->isVisible() && symbol->width() > 0; }));
    // Wait for the entrance and hover fades to settle before reading pixels.
    QTest::qWait(400);
    const QImage image = scene->window().grabWindow();
    // Trims one pixel from each side, so antialiased edges of the item's bounds do not count as
    // ink and the corner sampled as ground lies inside the item.
    const QRect area = sceneRect(symbol).toAlignedRect().adjusted(1, 1, -1, -1);
    const QRect ink = inkBox(image, area);
    // Uses the longer side, since a symbol's drawing can be narrower in one direction.
    EXPECT_GE(std::max(ink.width(), ink.height()), c.minimumExtent)
        << "drawn " << ink.width() << "x" << ink.height();
}

INSTANTIATE_TEST_SUITE_P(Symbols, PanelViewsSymbolSizeTest,
                         ::testing::Values(SymbolSizeCase{"ToggleTile",
                                                          "closedLidRow/toggleTileSymbol", 17},
                                           SymbolSizeCase{"SettingsGear", "settingsButton", 14}),
                         [](const auto& info) { return info.param.name; });

// The folder of saved gallery scenes, supplied as a build definition.
const QString kScenes = QStringLiteral(TARNEL_GALLERY_SCENES_DIR);

// Searches the visual children depth first and returns the first match in child order. The parent
// itself is never compared.
QQuickItem* findNamed(QQuickItem* parent, const QString& name) {
    for (QQuickItem* child : parent->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findNamed(child, name)) {
            return found;
        }
    }
    return nullptr;
}

struct PanelPixelCase {
    std::string name;
    const char* scene;
    const char* item;
    QPointF point; // in the item's coordinates
    DS::NamedColour colour;
    DS::Appearance appearance;
};

class PanelViewsPixelTest : public ::testing::TestWithParam<PanelPixelCase> {};

TEST_P(PanelViewsPixelTest, ShowsTheDesignedColourAtTheDecisivePoint) {
    const PanelPixelCase& pixel = GetParam();
    ASSERT_TRUE(ensureQuickApplication());
    // Reads the scene description from JSON. On failure, it reports the described error instead of
    // staging.
    const auto scene = readScene(kScenes + "/" + pixel.scene + ".json");
    ASSERT_TRUE(scene.has_value()) << describe(scene.error()).toStdString();
    // Its own renderer: its stepped animation clock drives every animation of the process until it
    // ends, and the tests after this one, in the same process, animate in real time.
    SceneRenderer renderer;
    auto staged = renderer.stage(*scene);
    ASSERT_TRUE(staged.has_value()) << describe(staged.error()).toStdString();
    QQuickView& view = **staged;
    QQuickItem* item = findNamed(view.rootObject(), pixel.item);
    ASSERT_NE(item, nullptr) << pixel.item;
    const QImage image = view.grabWindow();
    // Maps the point from item coordinates into the scene and then scales it by the device pixel
    // ratio, since the grabbed image is in device pixels.
    const QPoint at = (item->mapToScene(pixel.point) * view.effectiveDevicePixelRatio()).toPoint();
    const QColor actual = image.pixelColor(at);
    // Resolves the named colour for the case's appearance. Its components are fractions from 0 to
    // 1, converted below to the 8-bit channels the capture holds.
    const DS::Colour colour = pixel.colour.in(pixel.appearance);
    const QColor expected =
        QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue));
    const int difference = std::max({std::abs(actual.red() - expected.red()),
                                     std::abs(actual.green() - expected.green()),
                                     std::abs(actual.blue() - expected.blue())});
    // Allows up to 3 of 255 per channel, to absorb rounding between the fractional design colour
    // and the captured pixel.
    EXPECT_LE(difference, 3) << "at " << at.x() << "," << at.y() << " found "
                             << actual.name().toStdString() << ", expected "
                             << expected.name().toStdString();
}

// Each point is given in the named item's own coordinates, so it moves with the item if the layout
// shifts. Light and dark scenes check the same background against the palette colour for each
// appearance.
INSTANTIATE_TEST_SUITE_P(
    Scenes, PanelViewsPixelTest,
    ::testing::Values(
        PanelPixelCase{"PanelBackgroundLight", "panel-idle-timer-light", "panelContent",
                       QPointF(180, 4), DS::Palette::panelBackground, DS::Appearance::light},
        PanelPixelCase{"PanelBackgroundDark", "panel-idle-timer-dark", "panelContent",
                       QPointF(180, 4), DS::Palette::panelBackground, DS::Appearance::dark},
        PanelPixelCase{"StartIsTheAccent", "panel-idle-timer-dark", "primaryButton",
                       QPointF(14, 16), DS::Palette::accent, DS::Appearance::dark},
        PanelPixelCase{"StopIsTheStopFill", "panel-active-timer-light", "primaryButton",
                       QPointF(14, 16), DS::Palette::stopActionFill, DS::Appearance::light}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace tarnel::test
