// What the open and the closed panel keep: nothing drawn into layers, what was drawn let go at a
// closing, and the window itself after the release delay.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

class PanelDrawingTest : public PanelControllerTest {};

// The card's rounded corners and its breathing glow cost no offscreen drawing: nothing of the
// open panel is drawn into a layer, which each frame of the glow would draw again.
TEST_F(PanelDrawingTest, NothingOfTheOpenPanelIsDrawnIntoALayer) {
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

} // namespace
} // namespace tarnel::test
