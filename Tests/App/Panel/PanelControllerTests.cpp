// The panel window on the live model in a temporary home: opened, placed and hidden as the tray
// asks, with every press of its content reaching the model's operations.
#include "CaseName.h"
#include "ChildProcess.h"
#include "DesignSystem/QuickDrawings.h"
#include "FakeMonitors.h"
#include "LiveModelConfiguration.h"
#include "Model/AppModel.h"
#include "Panel/PanelController.h"
#include "Panel/PanelModels.h"
#include "Panel/PanelPlacement.h"
#include "PanelFixture.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "ScratchFolder.h"
#include "System/Monitors/FixedSources.h"

#include <QGuiApplication>
#include <QLocale>
#include <QMargins>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegion>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <string_view>
#include <tuple>
#include <utility>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace tarnel::test {
namespace {

namespace fs = std::filesystem;

// A closed-lid controller whose helper is ready and that records nothing.
class ReadyClosedLid final : public ClosedLidControlling {
public:
    void install() override {}
    void refreshStatus() override {}
    void retry() override {}
    void openLoginItemsSettings() override {}
    bool isHelperReady() const override { return true; }
    void sleepNow() override {}
    void shutDown() override {}
    void restoreBeforeQuit(Seconds) override {}
    void holdRestore(Seconds) override {}
};

class PanelControllerTest : public PanelFixture {
protected:
    PanelViewAdapter& panelView() { return *panel->models()->panelModel(); }

    // Clicks the centre of a visible item, or of a point within it given as shares of its size,
    // once a frame has placed it: an item just shown is laid out when the next frame is prepared.
    void click(QQuickItem* target, QPointF share = {0.5, 0.5}) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->isVisible());
        ASSERT_TRUE(waitForFrame(window()));
        const QPointF local(target->width() * share.x(), target->height() * share.y());
        QTest::mouseClick(&window(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(local).toPoint());
    }

    // Made and visible: the card's rarer parts are made only once their state first shows them.
    bool isShown(const QString& name) {
        const QQuickItem* found = item(name);
        return found != nullptr && found->isVisible();
    }

    // Lets posted view model computations run.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // The window's transparent margins around the card.
    QMargins margins() {
        return QMargins(
            window().property("leftMargin").toInt(), window().property("topMargin").toInt(),
            window().property("rightMargin").toInt(), window().property("bottomMargin").toInt());
    }
    // The card's top-left corner on the screen.
    QPoint cardOrigin() { return window().position() + QPoint(margins().left(), margins().top()); }
    QSize cardSize() { return window().size().shrunkBy(margins()); }

    // Agent mode with Claude Code connected, its session started without the panel.
    void startAgentSession() {
        fs::create_directories(folder.path() / "home" / ".claude");
        model->agentIntegration().prepare();
        ASSERT_TRUE(model->agentIntegration().connect(AgentKind::claudeCode).has_value());
        model->modifyPreferences(
            [](SessionPreferences& preferences) { preferences.mode = SessionMode::agent; });
        model->start();
        ASSERT_TRUE(model->isActive());
    }

    // Session `index` of Claude Code, working in the folder "project-<index>".
    void recordAgentEvent(int index, AgentSignal signal) {
        model->agents().record(AgentEvent{AgentKind::claudeCode, "s" + std::to_string(index),
                                          "/home/u/project-" + std::to_string(index), signal,
                                          model->now()});
    }

    // Every session row the panel's window holds, shown or not.
    std::vector<QQuickItem*> sessionRows() {
        std::vector<QQuickItem*> rows;
        std::vector<QQuickItem*> pending{window().contentItem()};
        while (!pending.empty()) {
            QQuickItem* next = pending.back();
            pending.pop_back();
            if (next->objectName() == QStringLiteral("agentSessionRow")) {
                rows.push_back(next);
            }
            const QList<QQuickItem*> children = next->childItems();
            pending.insert(pending.end(), children.begin(), children.end());
        }
        return rows;
    }

    // The row showing the folder "project-<index>", once made.
    QQuickItem* sessionRow(int index) {
        const QString folder = QStringLiteral("project-%1").arg(index);
        for (QQuickItem* row : sessionRows()) {
            QQuickItem* name = findItem(row, QStringLiteral("agentFolderName"));
            if (row->parentItem() != nullptr && name != nullptr &&
                name->property("text").toString() == folder) {
                return row;
            }
        }
        return nullptr;
    }

    QString sessionStatus(int index) {
        QQuickItem* row = sessionRow(index);
        QQuickItem* status = row ? findItem(row, QStringLiteral("agentSessionStatus")) : nullptr;
        return status ? status->property("text").toString() : QString{};
    }
};

// A compositing manager as the panel sees one: a window of the application's own X connection that
// owns the selection "_NET_WM_CM_S0" until it is destroyed.
class FakeCompositor {
public:
    FakeCompositor() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        connection_ = x11 != nullptr ? x11->connection() : nullptr;
        if (connection_ == nullptr) {
            return;
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        window_ = xcb_generate_id(connection_);
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        constexpr std::string_view name = "_NET_WM_CM_S0";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, name.size(), name.data()), nullptr);
        if (atom != nullptr) {
            xcb_set_selection_owner(connection_, window_, atom->atom, XCB_CURRENT_TIME);
            std::free(atom);
        }
        xcb_flush(connection_);
    }
    ~FakeCompositor() {
        if (connection_ != nullptr) {
            xcb_destroy_window(connection_, window_);
            xcb_flush(connection_);
        }
    }
    FakeCompositor(const FakeCompositor&) = delete;
    FakeCompositor& operator=(const FakeCompositor&) = delete;

private:
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

TEST_F(PanelControllerTest, WithoutACompositorTheWindowTakesTheRoundedCardsShape) {
    ASSERT_FALSE(displayComposites());
    open();
    // The window's new size is known before the window hears of it and shapes itself anew.
    const auto shapeFollowsSize = [this] {
        return runQtLoopUntil(
            [this] { return window().mask().boundingRect().size() == window().size(); });
    };
    const auto expectCardShape = [this] {
        const QRegion mask = window().mask();
        const int right = window().width() - 1;
        const int bottom = window().height() - 1;
        for (const QPoint corner :
             {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
            EXPECT_FALSE(mask.contains(corner)) << corner.x() << "," << corner.y();
        }
        EXPECT_TRUE(mask.contains(QPoint(right / 2, bottom / 2)));
        // The straight edges stay whole.
        EXPECT_TRUE(mask.contains(QPoint(right / 2, 0)));
        EXPECT_TRUE(mask.contains(QPoint(right / 2, bottom)));
        EXPECT_TRUE(mask.contains(QPoint(0, bottom / 2)));
        EXPECT_TRUE(mask.contains(QPoint(right, bottom / 2)));
    };
    ASSERT_TRUE(shapeFollowsSize());
    expectCardShape();

    // A running session's content is taller: the shape follows the window.
    const int idleHeight = window().height();
    click(item("primaryButton"));
    ASSERT_TRUE(runQtLoopUntil([&] { return window().height() != idleHeight; }));
    ASSERT_TRUE(shapeFollowsSize());
    expectCardShape();
}

TEST_F(PanelControllerTest, WithACompositorTheWindowKeepsItsShadowMarginsUnshaped) {
    const FakeCompositor compositor;
    ASSERT_TRUE(displayComposites());
    open();
    EXPECT_FALSE(margins().isNull());
    EXPECT_TRUE(window().mask().isEmpty());
}

// How far in from each edge of a shadow item its drawing at `ratio` stays transparent, in units:
// from the edge to the first pixel that is not.
QMarginsF transparentEdges(SoftShadow& shadow, qreal ratio) {
    const DrawnItem::Drawing drawing = shadow.draw(ratio);
    const QImage& image = drawing.image;
    int left = image.width();
    int right = -1;
    int top = image.height();
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // A shortened drawing stands for the item's whole length by its middle, so its ends lie at the
    // item's ends.
    return QMarginsF(drawing.rect.left() + left / ratio, drawing.rect.top() + top / ratio,
                     shadow.width() - drawing.rect.right() + (image.width() - 1 - right) / ratio,
                     shadow.height() - drawing.rect.bottom() +
                         (image.height() - 1 - bottom) / ratio);
}

struct ShadowScaleCase {
    const char* name;
    qreal ratio;
};
TARNEL_PRINTS_CASE_NAME(ShadowScaleCase)

class PanelShadowMarginsTest : public PanelControllerTest,
                               public ::testing::WithParamInterface<ShadowScaleCase> {};

// Every pixel of the window is made, filled and blended by the X server and the compositor at each
// opening: the margins hold all the card's shadow shows, and the slide above, but not much more.
TEST_P(PanelShadowMarginsTest, HoldAllOfTheShadowAndLittleMore) {
    const FakeCompositor compositor;
    ASSERT_TRUE(displayComposites());
    open();
    auto* shadow = qobject_cast<SoftShadow*>(item(QStringLiteral("panelOuterShadow")));
    ASSERT_NE(shadow, nullptr);
    const qreal reach = shadow->property("margin").toReal();
    const QMarginsF edges = transparentEdges(*shadow, GetParam().ratio);
    // How far beyond the card the shadow shows on each side; above, the card comes in from 4
    // higher.
    const QMarginsF shown(reach - edges.left(), reach - edges.top() + 4, reach - edges.right(),
                          reach - edges.bottom());
    const QMargins held = margins();
    const std::initializer_list<std::tuple<const char*, qreal, int>> sides{
        {"left", shown.left(), held.left()},
        {"top", shown.top(), held.top()},
        {"right", shown.right(), held.right()},
        {"bottom", shown.bottom(), held.bottom()}};
    for (const auto& [side, needed, margin] : sides) {
        EXPECT_GE(margin, needed) << side;
        EXPECT_LE(margin, needed + 2) << side;
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, PanelShadowMarginsTest,
                         ::testing::Values(ShadowScaleCase{"one", 1},
                                           ShadowScaleCase{"oneAndAQuarter", 1.25},
                                           ShadowScaleCase{"oneAndAHalf", 1.5},
                                           ShadowScaleCase{"two", 2}, ShadowScaleCase{"three", 3}),
                         byName<ShadowScaleCase>);

struct FirstFrameCase {
    const char* name;
    bool compositor;
    // Whether the panel is drawn whole before its entrance has moved, or fades in.
    bool drawnWhole;
};
TARNEL_PRINTS_CASE_NAME(FirstFrameCase)

class PanelFirstFrameTest : public PanelControllerTest,
                            public ::testing::WithParamInterface<FirstFrameCase> {};

// The frame an opening draws first, and a closing. Without a compositor nothing behind the window
// shows through it: a transparent first frame is a black one on the screen, which stays there
// until the next frame (and the first opening's next one can be a while away on a slow machine).
// With one, the first frame is already on the way in: a first frame of nothing would put the
// panel on the screen a frame later than it was drawn.
TEST_P(PanelFirstFrameTest, ComesAndGoesAtOnceOnlyWhereNothingShowsThroughTheWindow) {
    std::optional<FakeCompositor> compositor;
    if (GetParam().compositor) {
        compositor.emplace();
    }
    ASSERT_EQ(displayComposites(), GetParam().compositor);
    panel->show(QPoint(400, 0));
    ASSERT_NE(panel->windowIfMade(), nullptr);
    const QImage first = window().grabWindow();
    const QPoint centre(first.width() / 2, first.height() / 2);
    if (GetParam().drawnWhole) {
        EXPECT_EQ(first.pixelColor(centre).alpha(), 255);
    } else {
        EXPECT_GT(first.pixelColor(centre).alpha(), 0);
        EXPECT_LT(first.pixelColor(centre).alpha(), 255);
    }

    ASSERT_TRUE(runQtLoopUntil([this] { return window().property("presence").toDouble() == 1.0; }));
    const QImage shown = window().grabWindow();
    EXPECT_EQ(shown.pixelColor(centre).alpha(), 255);
    if (GetParam().drawnWhole) {
        // In place from the first frame: nothing slides.
        EXPECT_EQ(shown.pixelColor(centre), first.pixelColor(centre));
    }

    // Where nothing fades, a closing takes the window away at once rather than keeping it still
    // for the time of a fade: no stage of an exit is ever seen.
    panel->hide();
    std::vector<double> stages;
    ASSERT_TRUE(runQtLoopUntil([this, &stages] {
        stages.push_back(window().property("presence").toDouble());
        return !window().isVisible();
    }));
    if (GetParam().drawnWhole) {
        for (const double stage : stages) {
            EXPECT_TRUE(stage == 0.0 || stage == 1.0) << stage;
        }
    }
}

// A closed panel waits at the next opening's first frame, drawn while it is closed, so that the
// opening draws only what changed meanwhile; what did change still shows in its first frame.
TEST_P(PanelFirstFrameTest, ALaterOpeningBeginsAtAFrameDrawnWhileClosed) {
    std::optional<FakeCompositor> compositor;
    if (GetParam().compositor) {
        compositor.emplace();
    }
    const auto presence = [this] {
        return window().property("presence").toDouble();
    };
    const auto openAndClose = [&](const std::function<void()>& whileClosed) {
        panel->show(QPoint(400, 0));
        EXPECT_TRUE(runQtLoopUntil([&] { return presence() == 1.0; }));
        panel->hide();
        EXPECT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
        whileClosed();
        const double waiting = presence();
        panel->show(QPoint(400, 0));
        EXPECT_EQ(presence(), waiting) << "the opening did not begin where the panel waited";
        return std::pair{waiting, window().grabWindow()};
    };

    const auto [waiting, idle] = openAndClose([] {});
    if (GetParam().drawnWhole) {
        EXPECT_EQ(waiting, 1.0);
    } else {
        EXPECT_GT(waiting, 0.0);
        EXPECT_LT(waiting, 1.0);
    }
    const auto [_, active] = openAndClose([this] { model->start(); });
    ASSERT_TRUE(model->isActive());
    QQuickItem* button = item(QStringLiteral("primaryButton"));
    ASSERT_NE(button, nullptr);
    const qreal ratio = window().effectiveDevicePixelRatio();
    const QRect shown =
        QRectF(button->mapToScene({0, 0}) * ratio, button->size() * ratio).toAlignedRect();
    EXPECT_NE(idle.copy(shown), active.copy(shown)) << "the first frame still showed no session";
}

INSTANTIATE_TEST_SUITE_P(Display, PanelFirstFrameTest,
                         ::testing::Values(FirstFrameCase{"withoutCompositor", false, true},
                                           FirstFrameCase{"withCompositor", true, false}),
                         byName<FirstFrameCase>);

struct MakingCase {
    const char* name;
    // The window was released after an opening, and is made again.
    bool afterRelease;
    bool compositor;
};
TARNEL_PRINTS_CASE_NAME(MakingCase)

class PanelMakingTest : public PanelControllerTest,
                        public ::testing::WithParamInterface<MakingCase> {};

// A window made for an opening is put on the screen at the height its content settles at: its first
// frame is the whole panel, with its last rows and its button, not a shorter one that grows a frame
// later.
TEST_P(PanelMakingTest, AMadeWindowIsShownAtItsSettledSize) {
    std::optional<FakeCompositor> compositor;
    if (GetParam().compositor) {
        compositor.emplace();
    }
    int releases = 0;
    panel = std::make_unique<PanelController>(*model, engineProvider(), model->clock(), "Tarnel",
                                              logger, nullptr, std::chrono::milliseconds{1});
    panel->setOnReleased([&releases] { ++releases; });
    if (GetParam().afterRelease) {
        open();
        panel->hide();
        ASSERT_TRUE(runQtLoopUntil([&releases] { return releases == 1; }));
    }
    panel->show(QPoint(400, 0));
    ASSERT_NE(panel->windowIfMade(), nullptr);
    const QSize shown = window().size();
    ASSERT_TRUE(runQtLoopUntil([this] { return window().property("presence").toDouble() == 1.0; }));
    ASSERT_TRUE(waitForFrame(window()));
    EXPECT_EQ(shown, window().size());
}

INSTANTIATE_TEST_SUITE_P(Openings, PanelMakingTest,
                         ::testing::Values(MakingCase{"firstOpening", false, false},
                                           MakingCase{"firstOpeningWithACompositor", false, true},
                                           MakingCase{"openingAfterTheRelease", true, false}),
                         byName<MakingCase>);

TEST_F(PanelControllerTest, IsMadeOnTheFirstOpeningAndHangsUnderTheTrayPoint) {
    EXPECT_EQ(panel->windowIfMade(), nullptr);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint anchor(available.center().x(), available.top());
    open(anchor);

    const QPoint cardTopLeft = cardOrigin();
    EXPECT_EQ(cardTopLeft.x() + 170, anchor.x());
    EXPECT_GT(cardTopLeft.y(), anchor.y());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panelView().view().primaryTitle, "Start Session");
    // Titled with the name the panel was given, not the name of the program it runs in.
    EXPECT_EQ(window().title(), "Tarnel");
}

// The card's rounded corners and its breathing glow cost no offscreen drawing: nothing of the
// open panel is drawn into a layer, which each frame of the glow would draw again.
TEST_F(PanelControllerTest, NothingOfTheOpenPanelIsDrawnIntoALayer) {
    open();
    std::vector<QQuickItem*> pending{window().contentItem()};
    int items = 0;
    while (!pending.empty()) {
        QQuickItem* item = pending.back();
        pending.pop_back();
        ++items;
        const auto* layer = item->property("layer").value<QObject*>();
        EXPECT_FALSE(layer != nullptr && layer->property("enabled").toBool())
            << item->metaObject()->className() << " " << item->objectName().toStdString();
        const auto children = item->childItems();
        pending.insert(pending.end(), children.begin(), children.end());
    }
    EXPECT_GT(items, 50);
}

struct DrawingReleaseCase {
    const char* name;
    // Qt's render loop: "threaded" draws on a thread of its own, "basic" on the main thread.
    const char* renderLoop;
    bool letsGo;
};

// Closed, the panel keeps what was drawn: Qt's single-threaded loop would not draw the window again
// had it let go. The owner hears of the closing, to hand the memory back, and the next opening
// draws the panel. In a suite per loop: a process keeps the loop of its first window.
class PanelDrawingReleaseTest : public PanelControllerTest,
                                public ::testing::WithParamInterface<DrawingReleaseCase> {
protected:
    void SetUp() override {
        PanelControllerTest::SetUp();
        qputenv("QSG_RENDER_LOOP", GetParam().renderLoop);
    }

    // Told on the thread that draws, up to the window's end.
    std::atomic<int> invalidations{0};
    std::atomic<int> frames{0};
};

TEST_P(PanelDrawingReleaseTest, AClosingLetsGoOfWhatWasDrawnWhereTheNextOpeningDrawsItAgain) {
    int hidings = 0;
    panel->setOnHidden([&hidings] { ++hidings; });
    open();
    const QPoint inButton = item("primaryButton")->mapToScene({10, 10}).toPoint();
    const QColor shown = window().grabWindow().pixelColor(inButton);
    QObject::connect(
        &window(), &QQuickWindow::sceneGraphInvalidated, &window(), [this] { ++invalidations; },
        Qt::DirectConnection);
    QObject::connect(
        &window(), &QQuickWindow::frameSwapped, &window(), [this] { ++frames; },
        Qt::DirectConnection);

    closeAndWait();
    settle();
    EXPECT_EQ(invalidations.load(), GetParam().letsGo ? 1 : 0);
    EXPECT_EQ(hidings, 1);

    frames = 0;
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return frames.load() > 0; }));
    EXPECT_EQ(window().grabWindow().pixelColor(inButton), shown);
}

// Qt's threaded loop (QSG_RENDER_LOOP=threaded) is not run here: with the software renderer the
// application draws with, that loop now and then deadlocks between its two threads when a window
// is shown again, and the application never picks it.
INSTANTIATE_TEST_SUITE_P(SingleThreaded, PanelDrawingReleaseTest,
                         ::testing::Values(DrawingReleaseCase{"drawnOnTheMainThread", "basic",
                                                              false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the owner does with the engine once the panel has let go of its window: drops it, or keeps
// it and lets go of what it compiled for windows no longer made, as the application does.
struct EngineReleaseCase {
    const char* name;
    void (*release)(std::unique_ptr<QQmlEngine>& engine);
};
TARNEL_PRINTS_CASE_NAME(EngineReleaseCase)

class PanelReleaseTest : public PanelControllerTest,
                         public ::testing::WithParamInterface<EngineReleaseCase> {};

TEST_P(PanelReleaseTest, ClosedForTheReleaseDelayItLetsGoOfItsWindowAndMakesItAgainWhenOpened) {
    panel = std::make_unique<PanelController>(*model, engineProvider(), model->clock(), "Tarnel",
                                              logger, nullptr, std::chrono::milliseconds{1});
    int releases = 0;
    panel->setOnReleased([this, &releases] {
        ++releases;
        GetParam().release(engine);
    });
    open();
    const QPointer<QQuickWindow> first = panel->windowIfMade();
    panel->hide();
    ASSERT_TRUE(runQtLoopUntil([&releases] { return releases == 1; }));
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(panel->models(), nullptr);

    open();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panelView().view().primaryTitle, "Start Session");
    click(item("primaryButton"));
    EXPECT_TRUE(model->isActive());
    // Open, it is kept however long it stays open.
    settle();
    EXPECT_EQ(releases, 1);
    EXPECT_NE(panel->windowIfMade(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Engines, PanelReleaseTest,
    ::testing::Values(EngineReleaseCase{"engineDropped",
                                        [](std::unique_ptr<QQmlEngine>& engine) {
                                            engine.reset();
                                        }},
                      EngineReleaseCase{"engineTrimmed",
                                        [](std::unique_ptr<QQmlEngine>& engine) {
                                            engine->trimComponentCache();
                                            engine->collectGarbage();
                                        }}),
    byName<EngineReleaseCase>);

TEST_F(PanelControllerTest, WithoutAnyTrayPointItOpensInTheTraysCornerNotUnderThePointer) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(available.center());
    open(std::nullopt);

    // Nothing on this display leaves a bar out of the area: the tray's corner is top-right, inside
    // the side margin.
    EXPECT_EQ(cardOrigin(), QPoint(available.right() + 1 - kPanelScreenMargin - cardSize().width(),
                                   available.top()));
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelControllerTest, WithoutAPointItOpensWhereTheTrayLastGaveOne) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint trayPoint(available.left() + 500, available.top());
    open(trayPoint);
    const QPoint underTheTray = cardOrigin();
    closeAndWait();
    QCursor::setPos(available.center());

    open(std::nullopt);
    EXPECT_EQ(cardOrigin(), underTheTray);
    EXPECT_EQ(cardOrigin().x() + cardSize().width() / 2, trayPoint.x());
}

TEST_F(PanelControllerTest, ASecondActivationHidesItAfterItsExit) {
    open();
    panel->toggle(QPoint(400, 0));
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
}

TEST_F(PanelControllerTest, AnOpeningDuringTheExitKeepsTheWindowAndPlaysTheEntranceAgain) {
    open();
    panel->hide();
    panel->show(QPoint(400, 0));
    ASSERT_TRUE(runQtLoopUntil([this] { return window().property("presence").toDouble() == 1.0; }));
    // Long past the exit's length: the window stayed.
    QTest::qWait(300);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelControllerTest, EscapeHidesThePanel) {
    open();
    waitForKeyboardFocus();
    QTest::keyClick(&window(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
}

// Another window taking the keyboard is a click elsewhere: the panel closes, though it no longer
// closes on a loss of focus the X server has already undone.
TEST_F(PanelControllerTest, AnotherWindowTakingTheKeyboardHidesThePanel) {
    open();
    waitForKeyboardFocus();
    QWindow elsewhere;
    elsewhere.setGeometry(20, 500, 100, 100);
    elsewhere.show();
    elsewhere.requestActivate();
    EXPECT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
    EXPECT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
}

// The X server's pointer and keyboard as another program (or a desktop's shell) uses them, on a
// connection of the test's own: presses through XTEST, and grabs of the keyboard.
class OtherClient {
public:
    OtherClient() : connection_(xcb_connect(nullptr, nullptr)) {
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    }
    ~OtherClient() { xcb_disconnect(connection_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    // A press and release of `button` at `at`, in the X server's pixels.
    void click(QPoint at, std::uint8_t button) {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                            static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()),
                            0);
        xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, button, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, button, XCB_CURRENT_TIME, XCB_NONE, 0,
                            0, 0);
        sync();
    }

    // Takes the whole keyboard, as a shell's overview does, on a window of its own.
    void grabKeyboard() {
        const xcb_window_t window = xcb_generate_id(connection_);
        const std::uint32_t overrideRedirect = 1;
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
        xcb_map_window(connection_, window);
        std::free(
            xcb_grab_keyboard_reply(connection_,
                                    xcb_grab_keyboard(connection_, 0, window, XCB_CURRENT_TIME,
                                                      XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                    nullptr));
    }

    // A global shortcut's key of this client pressed and released: the X server gives the client
    // the keyboard while the key is down.
    void pressGrabbedKey(std::uint8_t keyCode) {
        xcb_grab_key(connection_, 1, root_, XCB_MOD_MASK_ANY, keyCode, XCB_GRAB_MODE_ASYNC,
                     XCB_GRAB_MODE_ASYNC);
        xcb_test_fake_input(connection_, XCB_KEY_PRESS, keyCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        sync();
        xcb_test_fake_input(connection_, XCB_KEY_RELEASE, keyCode, XCB_CURRENT_TIME, XCB_NONE, 0, 0,
                            0);
        sync();
    }

private:
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
};

// A press where the window manager moves no focus (without one here, as on GNOME's empty desktop
// or Plasma's panel) closes the panel when it is off the card, whatever the button but the wheel;
// on the card it does nothing of the kind.
struct PressCase {
    const char* name;
    // The pressed point: off the card, or on its left edge half way down.
    bool onTheCard;
    std::uint8_t button;
    bool closes;
};

TARNEL_PRINTS_CASE_NAME(PressCase)

class PanelPressTest : public PanelControllerTest,
                       public ::testing::WithParamInterface<PressCase> {};

TEST_P(PanelPressTest, APressOffTheCardClosesThePanel) {
    open();
    waitForKeyboardFocus();
    const PressCase& press = GetParam();
    const QPoint at =
        press.onTheCard ? cardOrigin() + QPoint(4, cardSize().height() / 2) : QPoint(20, 700);
    OtherClient().click(at, press.button);
    if (press.closes) {
        EXPECT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
    } else {
        // Long enough for the press to have been told.
        QTest::qWait(300);
        EXPECT_TRUE(panel->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Presses, PanelPressTest,
                         ::testing::Values(PressCase{"primaryOffTheCard", false, 1, true},
                                           PressCase{"secondaryOffTheCard", false, 3, true},
                                           PressCase{"middleOffTheCard", false, 2, true},
                                           PressCase{"wheelOffTheCard", false, 4, false},
                                           PressCase{"primaryOnTheCard", true, 1, false}),
                         byName<PressCase>);

// The tray's item is off the card: its press closes the panel, and the activation its host sends
// on the release does not open it again.
TEST_F(PanelControllerTest, TheTraysClickThatClosesThePanelDoesNotOpenItAgain) {
    open(QPoint(700, 0));
    waitForKeyboardFocus();
    OtherClient().click(QPoint(700, 5), 1);
    ASSERT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
    panel->toggle(QPoint(700, 0));
    EXPECT_FALSE(panel->isVisible());
}

// A shell's overview, menu or switcher takes the keyboard with a grab, and the focus stays where
// it was: the panel closes. A global shortcut's key, which its program grabs only while it is
// down, leaves it open.
TEST_F(PanelControllerTest, AnotherClientsGrabOfTheKeyboardClosesThePanel) {
    open();
    waitForKeyboardFocus();
    OtherClient client;
    // F12's key code on the test server's keyboard.
    client.pressGrabbedKey(96);
    QTest::qWait(300);
    EXPECT_TRUE(panel->isVisible());
    client.grabKeyboard();
    EXPECT_TRUE(runQtLoopUntil([this] { return !panel->isVisible(); }));
}

TEST_F(PanelControllerTest, EscapeCancelsAPendingForcedActionBeforeItHidesThePanel) {
    model->forcedEndAction().schedule(AgentEndAction::sleepNow, model->now());
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return isShown("forcedActionBanner"); }));
    waitForKeyboardFocus();

    QTest::keyClick(&window(), Qt::Key_Escape);

    EXPECT_FALSE(model->forcedEndAction().pending().has_value());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelControllerTest, TheForcedActionBannersCancelButtonCancelsIt) {
    model->forcedEndAction().schedule(AgentEndAction::shutDown, model->now());
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return isShown("cancelForcedActionButton"); }));
    click(item("cancelForcedActionButton"));
    EXPECT_FALSE(model->forcedEndAction().pending().has_value());
}

// What the card shows only for a running session is made the first time one runs, and kept for
// the next: an idle panel's opening makes none of it.
TEST_F(PanelControllerTest, TheRunningSessionsControlsAreMadeWhenOneFirstRuns) {
    open();
    EXPECT_EQ(item("activeContent"), nullptr);

    click(item("primaryButton"));
    ASSERT_TRUE(model->isActive());
    ASSERT_TRUE(runQtLoopUntil([this] {
        const QQuickItem* content = item("activeContent");
        return content != nullptr && content->isVisible();
    }));
    const QPointer<QQuickItem> made = item("activeContent");

    click(item("primaryButton"));
    ASSERT_FALSE(model->isActive());
    ASSERT_TRUE(runQtLoopUntil([&made] { return made.isNull() || !made->isVisible(); }));
    EXPECT_EQ(item("activeContent"), made.data());
    EXPECT_NE(made, nullptr);
}

// The card's rarer parts, made only once the model's state first shows them: a state that shows
// one and a state that does not.
struct RarePartCase {
    const char* name;
    // The part (or an item inside it), and the item it is placed in, which the card's transitions
    // leave alone.
    QString part;
    QString container;
    // Before the panel's first opening, which shows the part not.
    std::function<void(PanelFixture&)> prepare;
    std::function<void(PanelFixture&)> show;
    std::function<void(PanelFixture&)> hide;
};
TARNEL_PRINTS_CASE_NAME(RarePartCase)

void nothingToPrepare(PanelFixture&) {}

std::function<void(PanelFixture&)> chooseMode(SessionMode mode) {
    return [mode](PanelFixture& t) {
        t.model->modifyPreferences([mode](SessionPreferences& p) { p.mode = mode; });
    };
}

// Unplugging ends a session that requires the charger, which leaves a banner saying so.
void endASessionByUnplugging(PanelFixture& t) {
    t.power->change(PowerSnapshot{true, 80});
    t.model->start();
    ASSERT_TRUE(t.model->isActive());
    t.power->change(PowerSnapshot{false, 80});
    ASSERT_FALSE(t.model->isActive());
}

// Too hot for closed-lid mode, which the running session then refuses to switch on.
void runASessionTooHotForClosedLid(PanelFixture& t) {
    t.panel.reset();
    t.model = test::liveModel(t.configuration(ThermalLevel::serious));
    t.model->setClosedLidController(std::make_shared<ReadyClosedLid>());
    t.model->coordinator().updateHelper(HelperStatus::ready(), false);
    t.panel = std::make_unique<PanelController>(*t.model, t.engineProvider(), t.model->clock(),
                                                "Tarnel", t.logger);
    t.model->start();
    ASSERT_TRUE(t.model->isActive());
}

std::string placeText(const QRectF& place) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height())
        .toStdString();
}

class RarePartTest : public PanelControllerTest,
                     public ::testing::WithParamInterface<RarePartCase> {
protected:
    // Once a frame has laid it out.
    std::string placeOfPart() {
        const RarePartCase& c = GetParam();
        EXPECT_TRUE(waitForFrame(window()));
        QQuickItem* part = item(c.part);
        QQuickItem* container = item(c.container);
        if (part == nullptr || container == nullptr) {
            return "(not made)";
        }
        return placeText(
                   part->mapRectToItem(container, QRectF(0, 0, part->width(), part->height()))) +
               " in " + std::to_string(container->height());
    }
};

TEST_P(RarePartTest, IsMadeWhenFirstShownInItsPlaceAndKeptFromThen) {
    const RarePartCase& c = GetParam();
    c.prepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    open();
    EXPECT_EQ(item(c.part), nullptr);

    c.show(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runQtLoopUntil([&] { return isShown(c.part); }));
    const QPointer<QQuickItem> made = item(c.part);
    const std::string madeLate = placeOfPart();

    // Hidden, and shown again on a later opening, it is the same item.
    c.hide(*this);
    ASSERT_TRUE(runQtLoopUntil([&made] { return made.isNull() || !made->isVisible(); }));
    EXPECT_FALSE(made.isNull());
    EXPECT_EQ(item(c.part), made.data());
    closeAndWait();
    open();
    c.show(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(runQtLoopUntil([&] { return isShown(c.part); }));
    EXPECT_EQ(item(c.part), made.data());

    // A panel opened with the part showing from the start has it in the same place.
    panel = std::make_unique<PanelController>(*model, engineProvider(), model->clock(), "Tarnel",
                                              logger);
    open();
    ASSERT_TRUE(runQtLoopUntil([&] { return isShown(c.part); }));
    EXPECT_EQ(placeOfPart(), madeLate);
}

INSTANTIATE_TEST_SUITE_P(
    Parts, RarePartTest,
    ::testing::Values(RarePartCase{"ForcedActionBanner", "forcedActionBanner", "idleContent",
                                   nothingToPrepare,
                                   [](PanelFixture& t) {
                                       t.model->forcedEndAction().schedule(AgentEndAction::sleepNow,
                                                                           t.model->now());
                                   },
                                   [](PanelFixture& t) {
                                       t.model->forcedEndAction().cancel();
                                   }},
                      RarePartCase{"EndBanner", "endBanner", "idleContent", nothingToPrepare,
                                   endASessionByUnplugging,
                                   [](PanelFixture& t) {
                                       t.model->dismissEndBanner();
                                   }},
                      RarePartCase{"AgentBlock", "agentEmptyState", "idleContent", nothingToPrepare,
                                   chooseMode(SessionMode::agent), chooseMode(SessionMode::timer)},
                      RarePartCase{"ClosedLidRefusal", "closedLidRefusal", "closedLidRow",
                                   runASessionTooHotForClosedLid,
                                   [](PanelFixture& t) { t.model->setClosedLid(true); },
                                   [](PanelFixture& t) {
                                       t.model->setClosedLid(false);
                                   }}),
    byName<RarePartCase>);

// An agent view's model computes nothing while its view is off the screen, also before the view
// was ever made: agents report often.
TEST_F(PanelControllerTest, AgentViewModelsFollowNothingUntilTheirViewsShow) {
    open();
    const AgentIdleAdapter& idleBlock = *panel->models()->agentIdleModel();
    const AgentActiveAdapter& sessionBlock = *panel->models()->agentActiveModel();
    EXPECT_FALSE(idleBlock.isShown());
    EXPECT_FALSE(sessionBlock.isShown());

    model->modifyPreferences([](SessionPreferences& p) { p.mode = SessionMode::agent; });
    ASSERT_TRUE(runQtLoopUntil([this] { return isShown("agentEmptyState"); }));
    EXPECT_TRUE(idleBlock.isShown());
    EXPECT_FALSE(sessionBlock.isShown());

    startAgentSession();
    recordAgentEvent(1, AgentSignal::working);
    ASSERT_TRUE(runQtLoopUntil([this] { return isShown("agentSessionList"); }));
    EXPECT_TRUE(sessionBlock.isShown());
}

// Nor does an idle opening make the closed-lid card's details its status does not show, or a
// status line's spinner; the set-up step it does show is there.
TEST_F(PanelControllerTest, AnIdleOpeningMakesOnlyTheClosedLidDetailsItsStatusShows) {
    open();
    for (const char* name :
         {"closedLidLidMessage", "closedLidChecklist", "closedLidRefusal", "subtitleSpinner"}) {
        EXPECT_EQ(item(name), nullptr) << name;
    }
    EXPECT_TRUE(isShown("closedLidButton"));
}

TEST_F(PanelControllerTest, StartsExtendsAndStopsASessionFromItsButtons) {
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

TEST_F(PanelControllerTest, ReturnStartsASessionWhileIdle) {
    open();
    waitForKeyboardFocus();
    QTest::keyClick(&window(), Qt::Key_Return);
    EXPECT_TRUE(model->isActive());
}

TEST_F(PanelControllerTest, TheModePickerAndTheStepperWriteTheStoredPreferences) {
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
TEST_F(PanelControllerTest, TimesOfDayShowNoSecondsInTheCLocale) {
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

TEST_F(PanelControllerTest, AgentModeWithoutAnAgentLeadsToTheAgentSettings) {
    model->modifyPreferences(
        [](SessionPreferences& preferences) { preferences.mode = SessionMode::agent; });
    open();
    EXPECT_EQ(panelView().view().primaryTitle, "Connect an Agent…");
    click(item("primaryButton"));
    EXPECT_FALSE(model->isActive());
    ASSERT_EQ(settingsOpenings.size(), 1u);
    EXPECT_EQ(settingsOpenings[0], SettingsTab::agent);
}

TEST_F(PanelControllerTest, TheSettingsButtonOpensTheSettingsOnTheirRememberedTab) {
    open();
    click(item("settingsButton"));
    ASSERT_EQ(settingsOpenings.size(), 1u);
    EXPECT_EQ(settingsOpenings[0], std::nullopt);
}

TEST_F(PanelControllerTest, ARefusedClosedLidSwitchReturnsToOff) {
    // Too hot for closed-lid mode, which a running session then refuses to switch on.
    panel.reset();
    model = test::liveModel(configuration(ThermalLevel::serious));
    model->setClosedLidController(std::make_shared<ReadyClosedLid>());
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

TEST_F(PanelControllerTest, KeepDisplayOnIsStoredFromItsSwitch) {
    open();
    click(item("displayRow/toggleSwitch"));
    EXPECT_TRUE(model->preferences().options.keepsDisplayAwake);
}

TEST_F(PanelControllerTest, TheBannerOfASessionAGuardrailEndedIsDismissed) {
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

TEST_F(PanelControllerTest, AFloodOfAgentEventsComputesTheAgentViewsOnce) {
    startAgentSession();
    open();
    AgentActiveAdapter* agentsView = panel->models()->agentActiveModel();
    int changes = 0;
    QObject::connect(agentsView, &ViewAdapter::changed, [&changes] { ++changes; });
    constexpr int kEvents = 2000;
    for (int index = 0; index < kEvents; ++index) {
        model->agents().record(AgentEvent{AgentKind::claudeCode, "session-" + std::to_string(index),
                                          "/home/u/project", AgentSignal::working, model->now()});
    }
    settle();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(agentsView->sessions()->rowCount(), kEvents);
}

TEST_F(PanelControllerTest, AnAgentEventChangesOnlyTheRowOfItsSession) {
    startAgentSession();
    for (int index = 0; index < 3; ++index) {
        recordAgentEvent(index, AgentSignal::working);
    }
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionStatus(2) == "Working"; }));
    const std::vector<QPointer<QQuickItem>> before{sessionRow(0), sessionRow(1), sessionRow(2)};

    recordAgentEvent(1, AgentSignal::finished);
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionStatus(1) == "Done"; }));
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});

    // The rows on the screen are the ones made before: the other sessions' rows were not made
    // again, nor was the one whose status changed.
    for (int index = 0; index < 3; ++index) {
        EXPECT_EQ(sessionRow(index), before[static_cast<std::size_t>(index)].data())
            << "row " << index;
    }
    EXPECT_EQ(sessionStatus(0), "Working");
    EXPECT_EQ(sessionStatus(2), "Working");
}

TEST_F(PanelControllerTest, RowsAreMadeAsTheyComeIntoSightAndTheListScrolls) {
    startAgentSession();
    constexpr int kSessions = 300;
    for (int index = 0; index < kSessions; ++index) {
        recordAgentEvent(index, AgentSignal::working);
    }
    open();
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionRow(0) != nullptr; }));
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});
    EXPECT_LT(sessionRows().size(), 40u);
    EXPECT_EQ(sessionRow(kSessions - 1), nullptr);
    // The list scrolls inside its card, which keeps the panel on the screen.
    QQuickItem* list = item("agentSessionRows");
    ASSERT_NE(list, nullptr);
    EXPECT_LT(list->height(), list->property("contentHeight").toReal());
    EXPECT_LE(cardSize().height(), window().screen()->availableGeometry().height());
    QMetaObject::invokeMethod(list, "positionViewAtEnd");
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionRow(kSessions - 1) != nullptr; }));
    EXPECT_EQ(sessionStatus(kSessions - 1), "Working");
    EXPECT_LT(sessionRows().size(), 80u);
}

enum class AgentRowsHiddenBy { closedPanel, anotherView };

struct HiddenRowsCase {
    const char* name;
    AgentRowsHiddenBy hiddenBy;
};

TARNEL_PRINTS_CASE_NAME(HiddenRowsCase)

class HiddenAgentRowsTest : public PanelControllerTest,
                            public ::testing::WithParamInterface<HiddenRowsCase> {};

TEST_P(HiddenAgentRowsTest, EventsDoNoWorkUntilTheRowsShowAgain) {
    recordAgentEvent(0, AgentSignal::working);
    switch (GetParam().hiddenBy) {
    case AgentRowsHiddenBy::closedPanel:
        startAgentSession();
        open();
        ASSERT_TRUE(runQtLoopUntil([this] { return sessionRow(0) != nullptr; }));
        closeAndWait();
        break;
    case AgentRowsHiddenBy::anotherView:
        // The panel shows the idle content, under which the agent rows wait.
        open();
        break;
    }
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});
    const std::size_t rowsBefore = sessionRows().size();
    int computed = 0;
    QObject::connect(panel->models()->agentActiveModel(), &ViewAdapter::changed,
                     [&computed] { ++computed; });

    // As many as the card shows without scrolling.
    for (int index = 1; index <= 2; ++index) {
        recordAgentEvent(index, AgentSignal::working);
        recordAgentEvent(index - 1, AgentSignal::finished);
        settle();
    }
    // Long enough for what an event would set off (a computation, rows made or let go of); the
    // open panel's spinners keep the loop from ever falling quiet.
    runQtLoopFor(std::chrono::milliseconds{200});
    EXPECT_EQ(computed, 0);
    EXPECT_EQ(sessionRows().size(), rowsBefore);

    // Shown again, the rows are those of the sessions now.
    switch (GetParam().hiddenBy) {
    case AgentRowsHiddenBy::closedPanel:
        open();
        break;
    case AgentRowsHiddenBy::anotherView:
        startAgentSession();
        break;
    }
    ASSERT_TRUE(runQtLoopUntil([this] { return sessionStatus(2) == "Working"; }));
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(sessionStatus(index), "Done") << "session " << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Hidden, HiddenAgentRowsTest,
    ::testing::Values(HiddenRowsCase{"ThePanelIsClosed", AgentRowsHiddenBy::closedPanel},
                      HiddenRowsCase{"TheIdleContentShows", AgentRowsHiddenBy::anotherView}),
    byName<HiddenRowsCase>);

TEST_F(PanelControllerTest, AnAgentSessionStartsFromThePanelOnceAnAgentIsConnected) {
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

TEST_F(PanelControllerTest, TheClosedLidSwitchStoresTheChoiceOnceTheComponentIsReady) {
    model->setClosedLidController(std::make_shared<ReadyClosedLid>());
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
