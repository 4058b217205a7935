#include "DesignSystem/DesignTokens.h"
#include "Panel/Adapters/PanelTypes.h"
#include "QuickTestSupport.h"
#include "SceneRenderer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickView>
#include <QTest>
#include <atomic>
#include <gtest/gtest.h>

namespace tarnel::testing {
namespace {

const QString kHostileFolder = QStringLiteral(R"(<b>x</b><img src="http://127.0.0.1:1/x">)");

// Counts every request the engine's network access would make.
std::atomic<int> networkRequests{0};

class CountingManager final : public QNetworkAccessManager {
protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* data) override {
        ++networkRequests;
        return QNetworkAccessManager::createRequest(op, request, data);
    }
};

class CountingFactory final : public QQmlNetworkAccessManagerFactory {
public:
    QNetworkAccessManager* create(QObject* parent) override {
        auto* manager = new CountingManager;
        manager->setParent(parent);
        return manager;
    }
};

// The panel's content on view models made in QML: each operation counts its calls in `calls`,
// and the maps come from the test.
QString panelBody(const QString& panelView, const QString& idleView, const QString& activeView,
                  const QString& agentActiveView, const QString& optionsView) {
    return QStringLiteral(R"(import Tarnel.Panel
PanelContent {
    width: 360
    property var calls: ({})
    function record(name) { const next = Object.assign({}, calls); next[name] = (next[name] || 0) + 1; calls = next }
    panelModel: QtObject { property var view: %1
        function pressPrimary() { record("pressPrimary") } function openSettings() { record("openSettings") } }
    idleModel: QtObject { property var view: %2
        function selectMode(i) { record("selectMode" + i) } function dismissEndBanner() { record("dismissEndBanner") }
        function cancelForcedAction() { record("cancelForcedAction") } }
    heroModel: QtObject { property var view: ({ "value": "1:00", "control": "stepper", "canIncrement": true, "canDecrement": true })
        function heroShown() {} function increment() { record("increment") } function decrement() { record("decrement") } }
    activeModel: QtObject { property var view: %3; function extend() { record("extend") } }
    agentIdleModel: QtObject { property var view: ({}); function selectEndAction(i) { record("selectEndAction" + i) } }
    agentActiveModel: QtObject { property var view: %4
        function stayAwake() { record("stayAwake") } function skipForcedAction() { record("skipForcedAction") } }
    optionsModel: QtObject { property var view: %5
        function setClosedLid(isOn) { record("setClosedLid" + isOn) } function setKeepsDisplayAwake(isOn) { record("setKeepsDisplayAwake" + isOn) }
        function pressClosedLidButton() { record("pressClosedLidButton") } }
})")
        .arg(panelView, idleView, activeView, agentActiveView, optionsView);
}

const QString kIdlePanel = QStringLiteral(
    R"(({ "showsIdleContent": true, "showsSessionHero": true, "primaryTitle": "Start", "primaryKind": "start", "primaryEnabled": true, "primaryIsDefault": true, "wordmarkLabel": "Tarnel" }))");
const QString kActivePanel = QStringLiteral(
    R"(({ "showsActiveContent": true, "showsSessionHero": true, "primaryTitle": "Stop", "primaryKind": "stop", "primaryEnabled": true, "primaryIsDefault": false }))");
const QString kRefusedPanel = QStringLiteral(
    R"(({ "showsIdleContent": true, "primaryTitle": "Start", "primaryKind": "start", "primaryEnabled": false, "primaryIsDefault": true }))");
const QString kIdle = QStringLiteral(
    R"(({ "modeTitles": ["Timer", "Until", "Unlimited", "Agent"], "selectedMode": 0, "modeBlock": "timer" }))");
const QString kIdleWithForcedAction = QStringLiteral(
    R"(({ "modeTitles": ["Timer", "Until", "Unlimited", "Agent"], "selectedMode": 3, "modeBlock": "agent", "forcedActionBanner": { "title": "The computer will sleep in 1 minute.", "cancelTitle": "Cancel" } }))");
const QString kNoActive = QStringLiteral("({})");
const QString kOptionsOff = QStringLiteral(
    R"(({ "closedLid": { "isPresent": true, "title": "Closed-Lid Mode", "isToggleVisible": true, "isOn": false, "detail": {} }, "display": { "title": "Keep Display On", "isOn": false } }))");

std::unique_ptr<QuickScene> makePanel(const QString& panelView, const QString& idleView,
                                      const QString& activeView = kNoActive,
                                      const QString& agentActiveView = kNoActive) {
    if (!ensureQuickApplication()) {
        return nullptr;
    }
    registerPanelTypes();
    auto scene = std::make_unique<QuickScene>(
        panelBody(panelView, idleView, activeView, agentActiveView, kOptionsOff), 400, 700);
    if (!scene->ok()) {
        ADD_FAILURE() << scene->errors().toStdString();
        return nullptr;
    }
    scene->root()->forceActiveFocus();
    return scene;
}

int callsOf(QuickScene& scene, const char* name) {
    return scene.root()->property("calls").toMap().value(name).toInt();
}

struct KeyCase {
    std::string name;
    QString panelView;
    QString idleView;
    Qt::Key key;
    const char* expectedCall; // nullptr: the key goes on to the panel
};

class PanelViewsKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PanelViewsKeyTest, KeyReachesOnlyTheOperationItStandsFor) {
    const KeyCase& c = GetParam();
    auto scene = makePanel(c.panelView, c.idleView);
    ASSERT_NE(scene, nullptr);
    QTest::keyClick(&scene->window(), c.key);
    const QVariantMap calls = scene->root()->property("calls").toMap();
    if (c.expectedCall) {
        EXPECT_EQ(calls.value(c.expectedCall).toInt(), 1);
        EXPECT_EQ(calls.size(), 1) << "other operations ran too";
    } else {
        EXPECT_TRUE(calls.isEmpty()) << calls.keys().join(",").toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PanelViewsKeyTest,
    ::testing::Values(
        KeyCase{"ReturnStartsWhileIdle", kIdlePanel, kIdle, Qt::Key_Return, "pressPrimary"},
        KeyCase{"ReturnDoesNothingWhileStartIsRefused", kRefusedPanel, kIdle, Qt::Key_Return,
                nullptr},
        KeyCase{"ReturnDoesNotStopARunningSession", kActivePanel, kIdle, Qt::Key_Return, nullptr},
        KeyCase{"EscapeCancelsAPendingForcedAction", kIdlePanel, kIdleWithForcedAction,
                Qt::Key_Escape, "cancelForcedAction"},
        KeyCase{"EscapeGoesOnToThePanelOtherwise", kIdlePanel, kIdle, Qt::Key_Escape, nullptr}),
    [](const auto& info) { return info.param.name; });

struct ClickCase {
    std::string name;
    QString panelView;
    QString idleView;
    QString activeView;
    QString agentActiveView;
    QString target;
    const char* expectedCall;
};

class PanelViewsClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(PanelViewsClickTest, ClickCallsTheModelsOperation) {
    const ClickCase& c = GetParam();
    auto scene = makePanel(c.panelView, c.idleView, c.activeView, c.agentActiveView);
    ASSERT_NE(scene, nullptr);
    QQuickItem* target = scene->item(c.target);
    ASSERT_NE(target, nullptr) << c.target.toStdString();
    ASSERT_TRUE(waitUntil([&] { return target->isVisible() && target->width() > 0; }));
    QTest::mouseClick(&scene->window(), Qt::LeftButton, Qt::NoModifier, scene->centreOf(target));
    EXPECT_TRUE(waitUntil([&] { return callsOf(*scene, c.expectedCall) == 1; }))
        << scene->root()->property("calls").toMap().keys().join(",").toStdString();
}

const QString kActiveExtend = QStringLiteral(
    R"(({ "extendButton": { "title": "+15 min", "isEnabled": true, "help": "Adds 15 minutes" } }))");
const QString kFinishing = QStringLiteral(
    R"(({ "sessions": [], "finishingCard": { "title": "Agents finished", "detail": "", "stayAwakeTitle": "Keep Awake", "skipTitle": "Skip This Time", "skipHelp": "" } }))");
const QString kAgentPanel = QStringLiteral(
    R"(({ "showsActiveContent": true, "primaryTitle": "Stop", "primaryKind": "stop", "primaryEnabled": true }))");

INSTANTIATE_TEST_SUITE_P(
    Clicks, PanelViewsClickTest,
    ::testing::Values(ClickCase{"PrimaryStarts", kIdlePanel, kIdle, kNoActive, kNoActive,
                                "primaryButton", "pressPrimary"},
                      ClickCase{"PrimaryStops", kActivePanel, kIdle, kNoActive, kNoActive,
                                "primaryButton", "pressPrimary"},
                      ClickCase{"SettingsButtonOpensSettings", kIdlePanel, kIdle, kNoActive,
                                kNoActive, "settingsButton", "openSettings"},
                      ClickCase{"ForcedActionCancelButtonCancels", kIdlePanel,
                                kIdleWithForcedAction, kNoActive, kNoActive,
                                "cancelForcedActionButton", "cancelForcedAction"},
                      ClickCase{"ExtendButtonExtends", kActivePanel, kIdle, kActiveExtend,
                                kNoActive, "extendButton", "extend"},
                      ClickCase{"FinishingCardKeepsAwake", kAgentPanel, kIdle,
                                R"(({ "showsAgentContent": true }))", kFinishing, "stayAwakeButton",
                                "stayAwake"},
                      ClickCase{"FinishingCardSkipsTheForcedAction", kAgentPanel, kIdle,
                                R"(({ "showsAgentContent": true }))", kFinishing,
                                "skipForcedActionButton", "skipForcedAction"}),
    [](const auto& info) { return info.param.name; });

TEST(PanelViewsClosedLidTest, RefusedSwitchFallsBackToOff) {
    auto scene = makePanel(kIdlePanel, kIdle);
    ASSERT_NE(scene, nullptr);
    QQuickItem* row = scene->item("closedLidRow");
    ASSERT_NE(row, nullptr);
    // The model refuses: it records the request and its view stays off.
    QMetaObject::invokeMethod(row, "flipRequested", Q_ARG(bool, true));
    EXPECT_EQ(callsOf(*scene, "setClosedLidtrue"), 1);
    EXPECT_FALSE(row->property("isOn").toBool());
}

TEST(PanelViewsExtendTest, TheHelpOfADisabledExtendButtonShowsUnderThePointer) {
    const QString disabled = QStringLiteral(
        R"(({ "extendButton": { "title": "+15 min", "isEnabled": false, "help": "The session can't be extended past the 24-hour limit" } }))");
    auto scene = makePanel(kActivePanel, kIdle, disabled);
    ASSERT_NE(scene, nullptr);
    QQuickItem* button = scene->item("extendButton");
    // A tooltip is a popup, found among the objects rather than the items.
    QObject* help = scene->root()->findChild<QObject*>(QStringLiteral("extendHelp"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(waitUntil([&] { return button->isVisible() && button->width() > 0; }));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(help->property("visible").toBool());

    QTest::mouseMove(&scene->window(), scene->centreOf(button));
    EXPECT_TRUE(waitUntil([&] { return help->property("visible").toBool(); }));
    EXPECT_EQ(help->property("text").toString(),
              "The session can't be extended past the 24-hour limit");
    QTest::mouseClick(&scene->window(), Qt::LeftButton, Qt::NoModifier, scene->centreOf(button));
    EXPECT_EQ(callsOf(*scene, "extend"), 0);
}

TEST(PanelViewsAgentFolderTest, MarkupInAFolderNameShowsAsCharactersAndLoadsNothing) {
    ASSERT_TRUE(ensureQuickApplication());
    registerPanelTypes();
    static CountingFactory factory;
    networkRequests = 0;
    const QString quoted =
        QString::fromUtf8(QJsonDocument(QJsonArray{kHostileFolder}).toJson(QJsonDocument::Compact));
    const QString agentActive =
        QStringLiteral(
            R"(({ "sessions": [{ "id": "a", "name": "Claude Code", "folderName": %1[0], "status": "Working" }] }))")
            .arg(quoted);
    QuickScene scene(panelBody(kAgentPanel, kIdle, R"(({ "showsAgentContent": true }))",
                               agentActive, kOptionsOff),
                     400, 700,
                     [](QQmlEngine& engine) { engine.setNetworkAccessManagerFactory(&factory); });
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* folder = scene.item("agentFolderName");
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->property("text").toString(), kHostileFolder);
    EXPECT_EQ(folder->property("textFormat").toInt(), Qt::PlainText);
    ASSERT_TRUE(waitUntil([&] { return folder->isVisible() && folder->width() > 0; }));
    QTest::qWait(100);
    EXPECT_EQ(networkRequests.load(), 0);
}

const QString kScenes = QStringLiteral(TARNEL_GALLERY_SCENES_DIR);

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
    registerPanelTypes();
    const auto scene = readScene(kScenes + "/" + pixel.scene + ".json");
    ASSERT_TRUE(scene.has_value()) << describe(scene.error()).toStdString();
    auto staged = sharedRenderer().stage(*scene);
    ASSERT_TRUE(staged.has_value()) << describe(staged.error()).toStdString();
    QQuickView& view = **staged;
    QQuickItem* item = findNamed(view.rootObject(), pixel.item);
    ASSERT_NE(item, nullptr) << pixel.item;
    const QImage image = view.grabWindow();
    const QPoint at = (item->mapToScene(pixel.point) * view.effectiveDevicePixelRatio()).toPoint();
    const QColor actual = image.pixelColor(at);
    const DS::Colour colour = pixel.colour.in(pixel.appearance);
    const QColor expected =
        QColor::fromRgbF(float(colour.red), float(colour.green), float(colour.blue));
    const int difference = std::max({std::abs(actual.red() - expected.red()),
                                     std::abs(actual.green() - expected.green()),
                                     std::abs(actual.blue() - expected.blue())});
    EXPECT_LE(difference, 3) << "at " << at.x() << "," << at.y() << " found "
                             << actual.name().toStdString() << ", expected "
                             << expected.name().toStdString();
}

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
} // namespace tarnel::testing
