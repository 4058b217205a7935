/*
 * Drives the real agent panel adapters through their QML views and checks what actually renders:
 * which of the picker, list, empty state and warning are visible, colours against the palette, and
 * the geometry of session rows and the finishing card. makeView wraps a view type in a small QML
 * document. The adapter becomes its model through the context property testModel, and a tints
 * property holds the palette that tint reads colours back from. Each adapter is built from a
 * lambda that returns fixed input, so what the view shows depends only on that input. Geometry and
 * hover checks first run the Qt loop until a condition holds, because layout and hover state
 * change only as events run.
 */
#include "CaseName.h"
#include "Panel/Adapters/AgentViewsAdapter.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"
#include "TestDates.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace tarnel::test {
namespace {

using Connection = HookSettingsFile::Connection;
using Phase = AgentEndCondition::Phase;

constexpr AgentKind kClaude = AgentKind::claudeCode;
constexpr AgentKind kCodex = AgentKind::codex;
// Fixed instant passed as now to the active-view inputs, so countdowns are measured against it
// rather than the real clock.
const Date kNow = utcDate(2026, 5, 4, 12);
// Seconds from kNow to the end of the finishing phase in the card fixture.
constexpr int kFinishingSeconds = 90;

// One agent view with the real adapter as its model; `tints` reads the card's status colours.
std::unique_ptr<QuickScene> makeView(const QString& view, QObject* adapter) {
    // Without a Quick application there is nothing to show; callers turn the null result into a
    // failed ASSERT_NE.
    if (!ensureQuickApplication()) {
        return nullptr;
    }
    // The scene is 400 by 500 and holds a 360-wide view; the callback exposes the adapter on the
    // engine's root context under the name testModel, which the QML's model binding refers to.
    auto scene = std::make_unique<QuickScene>(
        QStringLiteral("import Tarnel.Panel\n%1 {\n width: 360\n model: testModel\n"
                       " readonly property var tints: DS.paletteFor(true)\n}")
            .arg(view),
        400, 500, [adapter](QQmlEngine& engine) {
            engine.rootContext()->setContextProperty("testModel", adapter);
        });
    // Load errors are reported with the engine's messages, because a null result on its own would
    // not say why the view failed.
    if (!scene->ok()) {
        ADD_FAILURE() << scene->errors().toStdString();
        return nullptr;
    }
    return scene;
}

// Reads a named colour, such as statusWarning, from the root's tints object; the scene must come
// from makeView, whose root declares tints.
QColor tint(QuickScene& scene, const char* name) {
    return scene.root()->property("tints").value<QObject*>()->property(name).value<QColor>();
}

// One connection table for the idle view, and whether it should show the picker and rows or the
// empty state.
struct IdleCase {
    const char* name;
    AgentConnections connections;
    bool showsConnections;
};

TARNEL_PRINTS_CASE_NAME(IdleCase)

class AgentIdleQuickTest : public ::testing::TestWithParam<IdleCase> {};

TEST_P(AgentIdleQuickTest, PickerAndRowsOnlyWithAConnectedAgent) {
    const IdleCase& c = GetParam();
    // Shutting down with no closed-lid controller would warn, but only beside a shown picker.
    AgentIdleAdapter adapter(
        [&c] {
            return AgentIdleInput{c.connections, {}, AgentEndAction::shutDown, std::nullopt};
        },
        {});
    auto scene = makeView(QStringLiteral("AgentIdleView"), &adapter);
    ASSERT_NE(scene, nullptr);
    QQuickItem* picker = scene->item("endActionPicker");
    QQuickItem* list = scene->item("agentConnectionList");
    QQuickItem* empty = scene->item("agentEmptyState");
    QQuickItem* warning = scene->item("endActionWarning");
    ASSERT_TRUE(picker && list && empty && warning);
    // The picker, list and warning appear together and the empty state takes their place, so all
    // four flip on the same flag.
    EXPECT_EQ(picker->isVisible(), c.showsConnections);
    EXPECT_EQ(list->isVisible(), c.showsConnections);
    EXPECT_EQ(warning->isVisible(), c.showsConnections);
    EXPECT_EQ(empty->isVisible(), !c.showsConnections);
    EXPECT_GT(scene->root()->height(), 0);
}

// Only a connected agent counts: an empty table, and one holding only modified and agentNotFound,
// both fall back to the empty state.
INSTANTIATE_TEST_SUITE_P(
    Connections, AgentIdleQuickTest,
    ::testing::Values(IdleCase{"NoneInTheTable", {}, false},
                      IdleCase{
                          "ModifiedAndNotFound",
                          {{kClaude, Connection::modified}, {kCodex, Connection::agentNotFound}},
                          false},
                      IdleCase{"CodexConnected", {{kCodex, Connection::connected}}, true}),
    [](const auto& info) { return std::string{info.param.name}; });

TEST(AgentIdleQuickTest, CaptionIsDrawnAndTheWarningIsTinted) {
    AgentIdleAdapter adapter(
        [] {
            return AgentIdleInput{
                {{kClaude, Connection::connected}}, {}, AgentEndAction::shutDown, std::nullopt};
        },
        {});
    auto scene = makeView(QStringLiteral("AgentIdleView"), &adapter);
    ASSERT_NE(scene, nullptr);
    QQuickItem* caption = scene->item("endActionCaption");
    // The path reaches the infoLineSymbol item inside the endActionWarning item.
    QQuickItem* symbol = scene->item("endActionWarning/infoLineSymbol");
    ASSERT_TRUE(caption && symbol);
    EXPECT_TRUE(caption->isVisible());
    EXPECT_EQ(caption->property("text").toString(), "When agents are done");
    EXPECT_GT(caption->height(), 0);
    // The symbol inside the warning line must be drawn in the palette's statusWarning colour.
    EXPECT_EQ(symbol->property("color").value<QColor>().rgba(),
              tint(*scene, "statusWarning").rgba());
}

// The suite's other tests wait on Qt's loop without windows; when one of them comes first in the
// process, it has made the application before any view is shown. A suite of its own, so that it
// comes first in its process.
TEST(AgentIdleAfterAWindowlessWaitTest, IsShown) {
    // Spins the loop with no window open before any view is shown, which is the situation the
    // comment above describes.
    runQtLoopUntilQuiet();
    AgentIdleAdapter adapter(
        [] {
            return AgentIdleInput{{}, {}, AgentEndAction::letSleep, std::nullopt};
        },
        {});
    auto scene = makeView(QStringLiteral("AgentIdleView"), &adapter);
    ASSERT_NE(scene, nullptr);
    // Exposed means the window really reached the screen, not merely that the scene loaded.
    EXPECT_TRUE(scene->window().isExposed());
}

// Expected look of a row for one session activity: the symbol name, and the tints key used for the
// trailing status text.
struct RowCase {
    const char* name;
    AgentActivity activity;
    const char* symbol; // empty: the spinner instead
    const char* statusColour;
};

TARNEL_PRINTS_CASE_NAME(RowCase)

class AgentSessionRowQuickTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(AgentSessionRowQuickTest, StatusIconAndTrailingStatus) {
    const RowCase& c = GetParam();
    AgentActiveAdapter adapter(
        [&c] {
            // A single Claude session in /w/proj during the working phase; only its activity
            // changes between cases.
            return AgentActiveInput{
                {AgentSession{"claude:1", kClaude, "/w/proj", c.activity, Date{}}},
                Phase{Phase::Kind::working},
                AgentEndAction::letSleep,
                kNow};
        },
        {});
    auto scene = makeView(QStringLiteral("AgentActiveView"), &adapter);
    ASSERT_NE(scene, nullptr);
    QQuickItem* row = scene->item("agentSessionRow");
    QQuickItem* symbol = scene->item("agentSessionRow/agentSessionStatusSymbol");
    QQuickItem* spinner = scene->item("agentSessionRow/agentSessionSpinner");
    QQuickItem* status = scene->item("agentSessionRow/agentSessionStatus");
    ASSERT_TRUE(row && symbol && spinner && status);
    // Geometry is zero until layout runs, so the test waits for the row to get a width before
    // mapping points.
    ASSERT_TRUE(runQtLoopUntil([&] { return row->width() > 0; }));
    const bool hasSymbol = *c.symbol != '\0';
    EXPECT_EQ(symbol->isVisible(), hasSymbol);
    EXPECT_EQ(spinner->isVisible(), !hasSymbol);
    if (hasSymbol) {
        EXPECT_EQ(symbol->property("name").toString(), c.symbol);
    }
    // Compared at eight bits a channel: the palette's alpha reaches QML through a float.
    EXPECT_EQ(status->property("color").value<QColor>().rgba(),
              tint(*scene, c.statusColour).rgba());
    // The status trails at the row's far edge, on the name's line rather than under it.
    const QPointF end = status->mapToItem(row, QPointF(status->width(), 0));
    // Maps the status's right edge into row coordinates; it must land exactly on the row's width.
    EXPECT_DOUBLE_EQ(end.x(), row->width());
    // The status's top must sit in the upper half of the row.
    EXPECT_LT(status->mapToItem(row, QPointF(0, 0)).y(), row->height() / 2);
}

// Done shows a checkmark and Working shows the spinner, both in textSecondary; only NeedsApproval
// uses labelPrimary.
INSTANTIATE_TEST_SUITE_P(
    Activities, AgentSessionRowQuickTest,
    ::testing::Values(RowCase{"Done", AgentActivity::idle, "checkmark.circle.fill",
                              "textSecondary"},
                      RowCase{"Working", AgentActivity::working, "", "textSecondary"},
                      RowCase{"NeedsApproval", AgentActivity::waitingForApproval,
                              "exclamationmark.circle.fill", "labelPrimary"}),
    [](const auto& info) { return std::string{info.param.name}; });

// Shared setup for the active view in its finishing phase with sleepNow, the action that offers
// both Stay Awake and a skip button.
class FinishingCardQuickTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = makeView(QStringLiteral("AgentActiveView"), &adapter);
        ASSERT_NE(scene, nullptr);
        card = scene->item("finishingCard");
        stay = scene->item("stayAwakeButton");
        skip = scene->item("skipForcedActionButton");
        ASSERT_TRUE(card && stay && skip);
        // Waits until the skip button is visible and has a width, so the geometry and hover checks
        // read a placed item.
        ASSERT_TRUE(runQtLoopUntil([this] { return skip->isVisible() && skip->width() > 0; }));
    }

    // Declared before scene, and members are destroyed in reverse order, so the scene goes away
    // before the adapter it uses as its model.
    AgentActiveAdapter adapter{[] {
                                   return AgentActiveInput{
                                       {},
                                       Phase::finishing(kNow + Seconds{kFinishingSeconds}),
                                       AgentEndAction::sleepNow,
                                       kNow};
                               },
                               {}};
    std::unique_ptr<QuickScene> scene;
    QQuickItem* card = nullptr;
    QQuickItem* stay = nullptr;
    QQuickItem* skip = nullptr;
};

TEST_F(FinishingCardQuickTest, SkipHelpShowsUnderThePointer) {
    // The help is found as a child QObject by object name, so the test reads its visible property
    // instead of an item's isVisible.
    QObject* help = scene->root()->findChild<QObject*>(QStringLiteral("skipForcedActionHelp"));
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->property("visible").toBool());
    // Moving the pointer to the skip button's centre is what brings up the help; the loop then
    // runs until the help is visible.
    QTest::mouseMove(&scene->window(), scene->centreOf(skip));
    EXPECT_TRUE(runQtLoopUntil([&] { return help->property("visible").toBool(); }));
    EXPECT_EQ(help->property("text").toString(),
              "End the session without forcing sleep or shutdown.");
}

TEST_F(FinishingCardQuickTest, BothButtonsAreSecondaryAndShareTheIndentedWidth) {
    EXPECT_EQ(stay->property("kind"), skip->property("kind"));
    // No Sleep is the skip title for sleepNow, the fixture's action.
    EXPECT_EQ(skip->property("text").toString(), "No Sleep");
    constexpr double kPadding = 12;
    constexpr double kIndent = 32;
    constexpr double kGap = 8;
    // Stay starts at the padding of 12 plus the indent of 32, which is 44 from the card's left
    // edge; skip ends 12 from the right edge.
    EXPECT_DOUBLE_EQ(stay->mapToItem(card, QPointF(0, 0)).x(), kPadding + kIndent);
    EXPECT_DOUBLE_EQ(skip->mapToItem(card, QPointF(skip->width(), 0)).x(),
                     card->width() - kPadding);
    EXPECT_DOUBLE_EQ(stay->width(), skip->width());
    // The two equal buttons and the gap of 8 fill the card minus both paddings and the indent; a
    // card 336 wide leaves 280, so each button is 136.
    EXPECT_DOUBLE_EQ(stay->width() + kGap + skip->width(), card->width() - 2 * kPadding - kIndent);
}

} // namespace
} // namespace tarnel::test
