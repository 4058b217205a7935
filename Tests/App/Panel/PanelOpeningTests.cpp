// Where and how the panel opens and closes as the tray asks: made on the first opening, under the
// tray's point or in its corner, a second activation hiding it.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

class PanelOpeningTest : public PanelControllerTest {};

TEST_F(PanelOpeningTest, IsMadeOnTheFirstOpeningAndHangsUnderTheTrayPoint) {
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

TEST_F(PanelOpeningTest, WithoutAnyTrayPointItOpensInTheTraysCornerNotUnderThePointer) {
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QCursor::setPos(available.center());
    open(std::nullopt);

    // Nothing on this display leaves a bar out of the area: the tray's corner is top-right, inside
    // the side margin.
    EXPECT_EQ(cardOrigin(), QPoint(available.right() + 1 - kPanelScreenMargin - cardSize().width(),
                                   available.top()));
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(PanelOpeningTest, WithoutAPointItOpensWhereTheTrayLastGaveOne) {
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

TEST_F(PanelOpeningTest, ASecondActivationHidesItAfterItsExit) {
    open();
    panel->toggle(QPoint(400, 0));
    EXPECT_FALSE(panel->isVisible());
    ASSERT_TRUE(runQtLoopUntil([this] { return !window().isVisible(); }));
}

TEST_F(PanelOpeningTest, AnOpeningDuringTheExitKeepsTheWindowAndPlaysTheEntranceAgain) {
    open();
    panel->hide();
    panel->show(QPoint(400, 0));
    ASSERT_TRUE(runQtLoopUntil([this] { return window().property("presence").toDouble() == 1.0; }));
    // Long past the exit's length: the window stayed.
    QTest::qWait(300);
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(panel->isVisible());
}

} // namespace
} // namespace tarnel::test
