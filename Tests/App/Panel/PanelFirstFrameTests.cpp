// The panel's first frame at an opening and its last at a closing, and a newly made window shown at
// its settled size.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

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

} // namespace
} // namespace tarnel::test
