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

namespace tarnel::test {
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

// The rectangle of `item` in the window's coordinates.
QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

const QString kOptionsSetUp = QStringLiteral(
    R"(({ "closedLid": { "isPresent": true, "title": "Closed-Lid Mode", "isToggleVisible": true, "isOn": false, "detail": { "kind": "setup", "text": "Installs a small system component once.", "buttonTitle": "Set Up…" } }, "display": { "title": "Keep Display On", "isOn": false } }))");

struct WidthCase {
    std::string name;
    QString panelView;
    QString idleView;
    QString activeView;
    QString optionsView;
    QString button;
    // The button spans this item's width less `inset`.
    QString container;
    double inset;
};

class PanelViewsWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(PanelViewsWidthTest, TextButtonsTakeTheWholeWidthOfTheirPlace) {
    const WidthCase& c = GetParam();
    ASSERT_TRUE(ensureQuickApplication());
    registerPanelTypes();
    QuickScene scene(panelBody(c.panelView, c.idleView, c.activeView, kNoActive, c.optionsView),
                     400, 700);
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* button = scene.item(c.button);
    QQuickItem* container = scene.item(c.container);
    ASSERT_NE(button, nullptr) << c.button.toStdString();
    ASSERT_NE(container, nullptr) << c.container.toStdString();
    ASSERT_TRUE(waitUntil([&] { return button->isVisible() && button->width() > 0; }));
    EXPECT_NEAR(button->width(), container->width() - c.inset, 0.5);
    EXPECT_NEAR(sceneRect(button).right(), sceneRect(container).right() - (c.inset > 44 ? 12 : 0),
                0.5);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PanelViewsWidthTest,
    ::testing::Values(WidthCase{"ExtendSpansTheCard", kActivePanel, kIdle, kActiveExtend,
                                kOptionsOff, "extendButton", "activeContent", 0},
                      // The set-up button sits under the row's title, 44 in from the row's edge.
                      WidthCase{"ClosedLidSetUpSpansTheDetail", kIdlePanel, kIdle, kNoActive,
                                kOptionsSetUp, "closedLidButton", "closedLidRow", 44},
                      // The banner pads 12 on each side, and its button is indented by 32 more.
                      WidthCase{"ForcedActionCancelSpansTheBanner", kIdlePanel,
                                kIdleWithForcedAction, kNoActive, kOptionsOff,
                                "cancelForcedActionButton", "forcedActionBanner", 56}),
    [](const auto& info) { return info.param.name; });

TEST(PanelViewsModePickerTest, SegmentsAreEquallyWide) {
    auto scene = makePanel(kIdlePanel, kIdle);
    ASSERT_NE(scene, nullptr);
    QQuickItem* picker = scene->item("modePicker");
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return scene->item("modePicker/segment_3") != nullptr; }));
    for (int index = 0; index < 4; ++index) {
        QQuickItem* segment = scene->item(QStringLiteral("modePicker/segment_%1").arg(index));
        ASSERT_NE(segment, nullptr);
        EXPECT_NEAR(segment->width(), picker->width() / 4, 0.5) << "segment " << index;
    }
}

TEST(PanelViewsStepperHelpTest, TheHelpOfAStepperHalfLeavesTheValueInView) {
    auto scene = makePanel(kIdlePanel, kIdle);
    ASSERT_NE(scene, nullptr);
    QQuickItem* half = scene->item("modeStepperIncrease");
    QQuickItem* value = scene->item("heroValueBlock");
    ASSERT_NE(half, nullptr);
    ASSERT_NE(value, nullptr);
    QObject* help = half->findChild<QObject*>(QStringLiteral("stepperHalfHelp"));
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(waitUntil([&] { return half->isVisible() && half->width() > 0; }));
    QTest::mouseMove(&scene->window(), scene->centreOf(half));
    ASSERT_TRUE(waitUntil([&] { return help->property("opened").toBool(); }));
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
    const QColor ground = image.pixelColor(area.topLeft());
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            const int difference = std::max({std::abs(pixel.red() - ground.red()),
                                             std::abs(pixel.green() - ground.green()),
                                             std::abs(pixel.blue() - ground.blue())});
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
    ASSERT_TRUE(ensureQuickApplication());
    registerPanelTypes();
    const QString panelView = QStringLiteral(
        R"(({ "showsIdleContent": true, "primaryTitle": "Start", "primaryKind": "start", "primaryEnabled": true, "settingsSymbol": "gearshape", "settingsLabel": "Settings" }))");
    const QString optionsView = QStringLiteral(
        R"(({ "closedLid": { "isPresent": true, "systemImage": "laptopcomputer", "title": "Closed Lid", "isToggleVisible": true, "isOn": false, "detail": {} }, "display": { "systemImage": "display", "title": "Keep Display On", "isOn": false } }))");
    auto scene = std::make_unique<QuickScene>(
        panelBody(panelView, kIdle, kNoActive, kNoActive, optionsView), 400, 700);
    ASSERT_TRUE(scene->ok()) << scene->errors().toStdString();
    QQuickItem* symbol = scene->item(c.symbol);
    ASSERT_NE(symbol, nullptr) << c.symbol.toStdString();
    ASSERT_TRUE(waitUntil([&] { return symbol->isVisible() && symbol->width() > 0; }));
    // Wait for the entrance and hover fades to settle before reading pixels.
    QTest::qWait(400);
    const QImage image = scene->window().grabWindow();
    const QRect area = sceneRect(symbol).toAlignedRect().adjusted(1, 1, -1, -1);
    const QRect ink = inkBox(image, area);
    EXPECT_GE(std::max(ink.width(), ink.height()), c.minimumExtent)
        << "drawn " << ink.width() << "x" << ink.height();
}

INSTANTIATE_TEST_SUITE_P(Symbols, PanelViewsSymbolSizeTest,
                         ::testing::Values(SymbolSizeCase{"ToggleTile",
                                                          "closedLidRow/toggleTileSymbol", 17},
                                           SymbolSizeCase{"SettingsGear", "settingsButton", 14}),
                         [](const auto& info) { return info.param.name; });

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
} // namespace tarnel::test
