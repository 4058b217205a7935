// The settings pages as drawn: where the checklist's cells stand, and the acknowledgements
// scrolling inside their fixed area.
#include "SettingsWindowTestSupport.h"

#include <QWheelEvent>

namespace tarnel::test {
namespace {

// The checklist is expected to lay out four cells in two columns, filled row by row, with the
// second column starting 16 past the wider first-column cell rather than at the halfway point.
TEST_F(SettingsWindowTest, theChecklistsSecondColumnFollowsTheFirst) {
    open(SettingsTab::closedLid);
    QQuickItem* checklist = shownItem("closedLidChecklist");
    ASSERT_NE(checklist, nullptr);
    QList<QQuickItem*> cells;
    // Cells are gathered afresh on each poll, because the layout may still be building its
    // children. Only children that expose a systemImage property count as cells. The wait ends
    // once the second cell has been moved off x = 0.
    waitForView([&] {
        cells.clear();
        for (QQuickItem* child : checklist->childItems()) {
            if (child->property("systemImage").isValid()) {
                cells.append(child);
            }
        }
        return cells.size() == 4 && cells[1]->x() > 0;
    });
    ASSERT_EQ(cells.size(), 4);
    // Cells go row by row: the second and fourth stand in the second column.
    const double firstColumn = std::max(cells[0]->width(), cells[2]->width());
    EXPECT_NEAR(cells[1]->x(), firstColumn + 16, 0.5);
    EXPECT_NEAR(cells[3]->x(), firstColumn + 16, 0.5);
    // The second column must still start in the left half, so a layout that split the width evenly
    // would fail here.
    EXPECT_LT(cells[1]->x(), checklist->width() / 2);
}

TEST_F(SettingsWindowTest, theAcknowledgementsScrollInsideTheirArea) {
    QQuickWindow& window = open(SettingsTab::about);
    QQuickItem* area = shownItem("acknowledgementsArea");
    ASSERT_NE(area, nullptr);
    // The area's contentItem is the flickable whose contentHeight and contentY show how far the
    // text scrolls.
    auto* flickable = area->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(flickable, nullptr);
    ASSERT_GT(flickable->property("contentHeight").toReal(), area->height());
    // The indicator shows before any scrolling that there is more below.
    auto* indicator = area->property("ScrollBar.vertical").value<QQuickItem*>();
    // When reading the attached ScrollBar.vertical property returns null, the children are
    // searched for a vertical ScrollBar instead.
    if (indicator == nullptr) {
        for (QQuickItem* child : area->childItems()) {
            if (QByteArray(child->metaObject()->className()).contains("ScrollBar") &&
                child->property("orientation").toInt() == Qt::Vertical) {
                indicator = child;
            }
        }
    }
    ASSERT_NE(indicator, nullptr);
    auto* handle = indicator->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(handle, nullptr);
    waitForView([&] { return isShown(handle) && handle->opacity() > 0.5; });
    EXPECT_GT(handle->opacity(), 0.5);
    // A size below 1 means the bar shows only part of the content, so there is more below.
    EXPECT_LT(indicator->property("size").toReal(), 1);
    const QPointF centre = area->mapToScene(QPointF(area->width() / 2, area->height() / 2));
    const double before = flickable->property("contentY").toReal();
    // Three wheel notches of -120 each, in Qt's eighths of a degree, ask the flickable under the
    // centre to scroll its content down.
    for (int turn = 0; turn < 3; ++turn) {
        QWheelEvent wheel(centre, window.mapToGlobal(centre), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &wheel);
    }
    waitForView([&] { return flickable->property("contentY").toReal() > before; });
    // The area keeps its fixed height of 120 while its content scrolls.
    EXPECT_EQ(area->height(), 120);
}

} // namespace
} // namespace tarnel::test
