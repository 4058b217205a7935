// The card's parts made only when the model's state first shows them, and kept from then; view
// models that compute nothing while their views are off the screen.
#include "PanelControllerFixture.h"

namespace tarnel::test {
namespace {

class PanelLazyPartsTest : public PanelControllerTest {};

// What the card shows only for a running session is made the first time one runs, and kept for
// the next: an idle panel's opening makes none of it.
TEST_F(PanelLazyPartsTest, TheRunningSessionsControlsAreMadeWhenOneFirstRuns) {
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
    t.model->setClosedLidController(readyClosedLid());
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
TEST_F(PanelLazyPartsTest, AgentViewModelsFollowNothingUntilTheirViewsShow) {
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
TEST_F(PanelLazyPartsTest, AnIdleOpeningMakesOnlyTheClosedLidDetailsItsStatusShows) {
    open();
    for (const char* name :
         {"closedLidLidMessage", "closedLidChecklist", "closedLidRefusal", "subtitleSpinner"}) {
        EXPECT_EQ(item(name), nullptr) << name;
    }
    EXPECT_TRUE(isShown("closedLidButton"));
}

} // namespace
} // namespace tarnel::test
