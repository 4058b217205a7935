/*
 * Drives the design-system controls built in QML through mouse, keyboard and accessibility
 * interfaces, each in a small QuickScene built from QML text. Items are found by objectName paths,
 * events are sent with QTest or accessible actions, and results are read from properties of the
 * scene's root item. Most controls only report what the user asked for, and the tests check that
 * they show just the state their owner binds back. The tests also check fixed sizes, hit areas,
 * Tab stops and what a screen reader is given. runQtLoopUntil and qWait let timers and deferred
 * owner updates run before checks.
 */
#include "CaseName.h"
#include "QtTestLoop.h"
#include "QuickTestSupport.h"

#include <QAccessible>
#include <QFontInfo>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tarnel::test {
namespace {

// What a screen reader reads as the element's text.
QString readText(QAccessibleInterface* element) {
    // An element may have no text interface; the placeholder then makes comparisons fail visibly
    // instead of dereferencing null.
    QAccessibleTextInterface* text = element->textInterface();
    // Reads from character 0 to characterCount, the element's whole text.
    return text != nullptr ? text->text(0, text->characterCount()) : QStringLiteral("(no text)");
}

// Presses and holds a repeating button until its owner disables it, then checks that the held
// button takes no further steps while events keep being processed.
void holdUntilDisabled(QuickScene& scene, QQuickItem* button, const char* counter, int bound) {
    // Delay and interval of 1 ms make auto-repeat reach the bound within a few event-loop turns.
    button->setProperty("autoRepeatDelay", 1);
    button->setProperty("autoRepeatInterval", 1);
    // Press only: the button stays held so auto-repeat keeps firing until the owner disables it.
    QTest::mousePress(&scene.window(), Qt::LeftButton, Qt::NoModifier, scene.centreOf(button));
    // Waits until the counter equals the bound; on timeout the message shows where the count
    // stopped.
    ASSERT_TRUE(runQtLoopUntil([&] { return scene.root()->property(counter).toInt() == bound; }))
        << "held at " << scene.root()->property(counter).toInt() << " of " << bound;
    EXPECT_FALSE(button->isEnabled());
    // Waiting 50 ms gives a still-running 1 ms repeat timer many chances to fire, so an unchanged
    // count shows no step was taken while disabled.
    QTest::qWait(50);
    EXPECT_EQ(scene.root()->property(counter).toInt(), bound);
    // Releases the press so the scene is not left with a held button.
    QTest::mouseRelease(&scene.window(), Qt::LeftButton, Qt::NoModifier, scene.centreOf(button));
}

// count runs from 0 and canIncrement turns false at 3, which disables the plus button.
TEST(ValueStepperTest, HoldingPlusStepsUntilTheOwnerReportsTheBound) {
    QuickScene scene(R"(Item {
        property int count: 0
        ValueStepper {
            objectName: "stepper"
            label: "Limit"; value: String(parent.count); spokenValue: parent.count + " steps"
            canIncrement: parent.count < 3; canDecrement: parent.count > 0
            onIncrement: parent.count++
            onDecrement: parent.count--
        }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    holdUntilDisabled(scene, scene.item("stepper/valueStepperIncrease"), "count", 3);
}

// A one-character value and a long one give the same 168 by 32 size, so the stepper does not grow
// with its text.
TEST(ValueStepperTest, StaysTheDesignedSizeWhateverTheValue) {
    QuickScene scene(R"(Item {
        ValueStepper { objectName: "short"; label: "A"; value: "5"; spokenValue: "5" }
        ValueStepper { objectName: "long"; y: 40; label: "B"; value: "1 h 45 min 30 s and more"; spokenValue: "long" }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    for (const char* name : {"short", "long"}) {
        EXPECT_EQ(scene.item(name)->width(), 168) << name;
        EXPECT_EQ(scene.item(name)->height(), 32) << name;
    }
}

// count starts at 1 and canIncrement allows only up to 2. The accessible element is a SpinBox
// named by label, and its text is spokenValue rather than value.
TEST(ValueStepperTest, IsOneAdjustableElementSpeakingItsSpokenValue) {
    QuickScene scene(R"(Item {
        property int count: 1
        ValueStepper {
            objectName: "stepper"
            label: "Low Battery Threshold"; value: parent.count + " %"; spokenValue: parent.count + " percent"
            canIncrement: parent.count < 2; canDecrement: parent.count > 0
            onIncrement: parent.count++
            onDecrement: parent.count--
        }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QAccessibleInterface* element =
        QAccessible::queryAccessibleInterface(scene.item("stepper/valueStepperAccessible"));
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->role(), QAccessible::SpinBox);
    EXPECT_EQ(element->text(QAccessible::Name), "Low Battery Threshold");
    ASSERT_NE(element->valueInterface(), nullptr);
    // A reader speaks the element's text; its value only tells that it changed.
    EXPECT_EQ(readText(element), "1 percent");
    ASSERT_NE(element->actionInterface(), nullptr);
    // Accessible increase from 1 gives 2; the second increase meets canIncrement false and leaves
    // 2; decrease gives 1.
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(scene.root()->property("count").toInt(), 2);
    EXPECT_EQ(readText(element), "2 percent");
    // At the upper bound the increment gesture does nothing.
    element->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(scene.root()->property("count").toInt(), 2);
    element->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(scene.root()->property("count").toInt(), 1);
    // The plus and minus buttons must not appear as separate accessible elements. Any one of these
    // passes: no interface, invisible, NoRole, no parent, or absent from the parent's children.
    for (const char* hidden : {"stepper/valueStepperIncrease", "stepper/valueStepperDecrease"}) {
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(scene.item(hidden));
        EXPECT_TRUE(button == nullptr || button->state().invisible ||
                    button->role() == QAccessible::NoRole || !button->parent() ||
                    button->parent()->indexOfChild(button) < 0)
            << hidden;
    }
}

// Two steppers, as a settings page has them: each is one Tab stop that Up and Down step, and every
// step is a value change whose number differs from any value a reader heard before, of this
// stepper or the other, for a reader takes an unchanged number for no news and speaks nothing.
TEST(ValueStepperTest, IsOneTabStopWhoseKeysStepAndEachStepIsNewsToAReader) {
    // Each over the scene's property of its name, from 0 to 2.
    const QString stepper = QStringLiteral(R"(ValueStepper {
            objectName: "%1"; y: %2; label: "%1"
            value: String(parent.%1); spokenValue: parent.%1 + " percent"
            canIncrement: parent.%1 < 2; canDecrement: parent.%1 > 0
            onIncrement: parent.%1++; onDecrement: parent.%1--
        })");
    // QString::arg fills the lowest placeholder first, so stepper.arg("first").arg(0) sets every
    // %1 to the name and then %2 to y 0. The outer arg then places the two steppers into the Item,
    // both starting at 1.
    QuickScene scene(
        QStringLiteral("Item { property int first: 1; property int second: 1\n%1\n%2 }")
            .arg(stepper.arg("first").arg(0), stepper.arg("second").arg(40)));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    // The plus and minus buttons are outside the Tab chain. Only the accessible item is a Tab
    // stop, and Tab goes from it straight to the second stepper.
    for (const char* button : {"first/valueStepperIncrease", "first/valueStepperDecrease"}) {
        EXPECT_FALSE(scene.item(button)->activeFocusOnTab()) << button;
    }
    QQuickItem* first = scene.item("first/valueStepperAccessible");
    QQuickItem* second = scene.item("second/valueStepperAccessible");
    EXPECT_TRUE(first->activeFocusOnTab());
    EXPECT_EQ(first->nextItemInFocusChain(), second);
    QAccessibleInterface* firstElement = QAccessible::queryAccessibleInterface(first);
    QAccessibleInterface* secondElement = QAccessible::queryAccessibleInterface(second);
    ASSERT_NE(firstElement->valueInterface(), nullptr);
    ASSERT_NE(secondElement->valueInterface(), nullptr);
    // Reads the value a reader gets through the value interface, not the text.
    const auto valueOf = [](QAccessibleInterface* element) {
        return element->valueInterface()->currentValue();
    };

    // Trace: first goes 1 to 2 with Up, and a second Up at the bound does nothing; second goes 1
    // to 0 with Down.
    const QVariant firstBefore = valueOf(firstElement);
    first->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Up);
    const QVariant firstStepped = valueOf(firstElement);
    QTest::keyClick(&scene.window(), Qt::Key_Up); // at the bound: nothing
    second->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Down);
    EXPECT_EQ(scene.root()->property("first").toInt(), 2);
    EXPECT_EQ(scene.root()->property("second").toInt(), 0);
    EXPECT_EQ(readText(firstElement), "2 percent");
    EXPECT_EQ(readText(secondElement), "0 percent");
    // The step changed the first stepper's value, the blocked Up did not, and the second stepper's
    // value differs from the first's stepped one.
    EXPECT_NE(firstStepped, firstBefore);
    EXPECT_EQ(valueOf(firstElement), firstStepped);
    EXPECT_NE(valueOf(secondElement), firstStepped);
}

// A mode stepper on a setting of minutes in steps of 15, from 15 up to where `canIncrement` says.
QString stepperOnASetting(const char* canIncrement) {
    return QStringLiteral(R"(Item {
        id: root
        property int minutes: 15
        QtObject {
            id: setting
            readonly property bool canDecrement: root.minutes > 15
            readonly property bool canIncrement: %1
            function decrement() { root.minutes -= 15 }
            function increment() { root.minutes += 15 }
        }
        ModeStepper {
            objectName: "stepper"
            canDecrement: setting.canDecrement
            canIncrement: setting.canIncrement
            onDecrementRequested: setting.decrement()
            onIncrementRequested: setting.increment()
        }
    })")
        .arg(QLatin1String(canIncrement));
}

// With the bound at 60, holding plus goes 15 to 30 to 45 to 60 and then disables the plus half.
// The stepper keeps its 130 by 36 size.
TEST(ModeStepperTest, HoldingPlusStopsWhenTheSettingCannotIncrease) {
    QuickScene scene(stepperOnASetting("root.minutes < 60"));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    EXPECT_EQ(scene.item("stepper")->width(), 130);
    EXPECT_EQ(scene.item("stepper")->height(), 36);
    holdUntilDisabled(scene, scene.item("stepper/modeStepperIncrease"), "minutes", 60);
}

// canIncrement is always true here. A click on minus at 15 is ignored because canDecrement is
// false, while plus still gives 30.
TEST(ModeStepperTest, ADisabledHalfIgnoresClicksWhileTheOtherStillWorks) {
    QuickScene scene(stepperOnASetting("true"));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                      scene.centreOf(scene.item("stepper/modeStepperDecrease")));
    EXPECT_EQ(scene.root()->property("minutes").toInt(), 15);
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                      scene.centreOf(scene.item("stepper/modeStepperIncrease")));
    EXPECT_EQ(scene.root()->property("minutes").toInt(), 30);
}

// One click on the switch, and whether the owner stores what was asked for.
struct FlipCase {
    const char* name;
    bool ownerAccepts;
    bool expectedOn;
};

class ToggleRowFlipTest : public ::testing::TestWithParam<FlipCase> {};

// The %1 condition decides whether the handler stores wanted. requests must be 1 either way, and
// checked must match what the owner stored.
TEST_P(ToggleRowFlipTest, TheSwitchShowsWhatTheOwnerDecided) {
    QuickScene scene(QString(R"(Item {
        property bool stored: false
        property int requests: 0
        ToggleRow {
            objectName: "row"; width: 300
            systemImage: "display"; title: "Keep Display On"
            isOn: parent.stored
            onFlipRequested: wanted => { parent.requests++; if (%1) parent.stored = wanted }
        }
    })")
                         .arg(GetParam().ownerAccepts ? "true" : "false"));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* toggle = scene.item("row/toggleSwitch");
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, scene.centreOf(toggle));
    EXPECT_EQ(scene.root()->property("requests").toInt(), 1);
    EXPECT_EQ(toggle->property("checked").toBool(), GetParam().expectedOn);
    // The switch keeps following the owner afterwards.
    scene.root()->setProperty("stored", true);
    EXPECT_TRUE(toggle->property("checked").toBool());
}

INSTANTIATE_TEST_SUITE_P(Owner, ToggleRowFlipTest,
                         ::testing::Values(FlipCase{"refuses", false, false},
                                           FlipCase{"accepts", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// heard is the expected sequence of checked values recorded by Accessible.onCheckedChanged.
struct SpaceCase {
    const char* name;
    bool storedBefore;
    bool ownerAccepts;
    std::vector<bool> heard;
};

class SwitchSpaceTest : public ::testing::TestWithParam<SpaceCase> {};

// The owner stores the flip a turn of the event loop later, as the application's view models do:
// a reader hears one change of the checked state, the right way round, and nothing of a refusal.
TEST_P(SwitchSpaceTest, IsOneChangeOfTheCheckedStateTheOwnerMade) {
    // Qt.callLater stores the flip a turn of the event loop later, not inside the request handler.
    const SpaceCase& c = GetParam();
    QuickScene scene(
        QString(R"(Item {
        property bool stored: %1
        property int requests: 0
        property var heard: []
        SmallSwitch {
            id: toggle
            objectName: "toggle"
            isOn: parent.stored
            onFlipRequested: wanted => {
                parent.requests++
                if (%2) Qt.callLater(() => parent.stored = wanted)
            }
            // Each change is one event, and Qt Quick answers a reader's question of the state
            // from both.
            Accessible.onCheckedChanged: parent.heard = parent.heard.concat(
                [Accessible.checked || toggle.checked])
        }
    })")
            .arg(c.storedBefore ? "true" : "false", c.ownerAccepts ? "true" : "false"));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* toggle = scene.item("toggle");
    toggle->forceActiveFocus(Qt::TabFocusReason);
    // The state it was made with is none of the flip's.
    scene.root()->setProperty("heard", QVariantList{});
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    ASSERT_TRUE(runQtLoopUntil([&] { return scene.root()->property("requests").toInt() == 1; }));
    // An accepted flip inverts storedBefore; a refused one keeps it.
    const bool wanted = c.ownerAccepts ? !c.storedBefore : c.storedBefore;
    ASSERT_TRUE(
        runQtLoopUntil([&] { return scene.root()->property("stored").toBool() == wanted; }));
    // A short wait lets any late or reverting change arrive before heard is compared.
    QTest::qWait(20);
    QVariantList heard;
    for (bool state : c.heard) {
        heard.append(state);
    }
    EXPECT_EQ(scene.root()->property("heard").toList(), heard);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toggle)->state().checked, wanted);
}

// Off to on is heard once as true, on to off once as false, and a refusal is not heard at all.
INSTANTIATE_TEST_SUITE_P(Owner, SwitchSpaceTest,
                         ::testing::Values(SpaceCase{"turnedOn", false, true, {true}},
                                           SpaceCase{"turnedOff", true, true, {false}},
                                           SpaceCase{"refused", false, false, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The visible row's switch is named by the title and described by the subtitle. With
// isToggleVisible false, the switch is hidden and the text block carries "title, subtitle" as its
// name.
TEST(ToggleRowTest, TheSwitchSpeaksForTheRowWithTheSubtitleAsItsValue) {
    QuickScene scene(R"(Item {
        ToggleRow {
            objectName: "shown"; width: 300
            systemImage: "laptopcomputer"; title: "Closed-Lid Mode"
            subtitle.text: "Ready"
        }
        ToggleRow {
            objectName: "hidden"; y: 60; width: 300
            systemImage: "laptopcomputer"; title: "Closed-Lid Mode"
            subtitle.text: "Needs the helper"
            isOn: true; isToggleVisible: false
        }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QAccessibleInterface* toggle =
        QAccessible::queryAccessibleInterface(scene.item("shown/toggleSwitch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(QAccessible::Name), "Closed-Lid Mode");
    EXPECT_EQ(toggle->text(QAccessible::Description), "Ready");
    EXPECT_FALSE(scene.item("hidden/toggleSwitch")->isVisible());
    QAccessibleInterface* block =
        QAccessible::queryAccessibleInterface(scene.item("hidden/toggleTextBlock"));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->text(QAccessible::Name), "Closed-Lid Mode, Needs the helper");
    // Without its switch the row stays unlit although the bound state is on.
    EXPECT_EQ(scene.item("hidden/toggleTile")->property("color").value<QColor>(),
              scene.item("shown/toggleTile")->property("color").value<QColor>());
}

// A plain row is 32 high. Adding a 20-high child gives 32 + 12 + 20 = 52, so a gap of 12 appears
// only when there is detail.
TEST(ToggleRowTest, ARowWithoutDetailAddsNoGapBelowItself) {
    QuickScene scene(R"(Item {
        ToggleRow { objectName: "plain"; width: 300; systemImage: "display"; title: "Keep Display On" }
        ToggleRow {
            objectName: "detailed"; y: 100; width: 300; systemImage: "display"; title: "Keep Display On"
            Rectangle { width: 10; height: 20 }
        }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    EXPECT_EQ(scene.item("plain")->implicitHeight(), 32);
    EXPECT_EQ(scene.item("detailed")->implicitHeight(), 32 + 12 + 20);
}

// selection is a fixed 1 and never bound to what is written, so the scene shows whether the picker
// changes its own selection.
const char* const kPicker = R"(Item {
    property var writes: []
    SegmentedPicker {
        objectName: "picker"; width: 300; label: "When Agents Finish"; selection: 1
        options: ["Nothing", "Sleep", "Shut Down"]
        onSelectionWritten: value => parent.writes = parent.writes.concat([value])
    }
})";

QVariantList writesOf(QuickScene& scene) {
    return scene.root()->property("writes").toList();
}

// Clicks on segments 1 and 2 write 1 and then 2, including 1 for the already-selected segment.
// selection and selectedIndex stay 1 because the owner never stores them.
TEST(SegmentedPickerTest, EveryClickWritesItsValueAndThePickerKeepsNoCopy) {
    QuickScene scene(kPicker);
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    for (const char* segment : {"picker/segment_1", "picker/segment_2"}) {
        QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier,
                          scene.centreOf(scene.item(segment)));
    }
    EXPECT_EQ(writesOf(scene), (QVariantList{1, 2}));
    // The owner did not write: the selection is still its own.
    EXPECT_EQ(scene.item("picker")->property("selection").toInt(), 1);
    EXPECT_EQ(scene.item("picker")->property("selectedIndex").toInt(), 1);
}

// Space on the focused first segment writes its index, 0.
TEST(SegmentedPickerTest, ASegmentIsChosenFromTheKeyboard) {
    QuickScene scene(kPicker);
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    scene.item("picker/segment_0")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    EXPECT_EQ(writesOf(scene), (QVariantList{0}));
}

// The owner writes what is chosen, as the application's do. The segment a reader lands on by Tab
// is the selected one, and the arrows choose and focus the one beside it.
TEST(SegmentedPickerTest, IsOneTabStopTheSelectedSegmentAndTheArrowsChooseTheOneBeside) {
    // This owner stores each written value back into selected, so the selection follows the
    // writes.
    QuickScene scene(R"(Item {
        property int selected: 1
        property var writes: []
        SegmentedPicker {
            objectName: "picker"; width: 300; label: "When Agents Finish"; selection: parent.selected
            options: ["Nothing", "Sleep", "Shut Down"]
            onSelectionWritten: value => {
                parent.writes = parent.writes.concat([value])
                parent.selected = value
            }
        }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    // Collects which of the three segments is in the Tab chain; only the selected one should be.
    const auto tabStops = [&] {
        std::vector<bool> stops;
        for (const char* segment : {"picker/segment_0", "picker/segment_1", "picker/segment_2"}) {
            stops.push_back(scene.item(segment)->activeFocusOnTab());
        }
        return stops;
    };
    EXPECT_EQ(tabStops(), (std::vector<bool>{false, true, false}));
    scene.item("picker/segment_1")->forceActiveFocus(Qt::TabFocusReason);
    // Trace from 1: Right writes 2 and moves focus there; Right at the last segment writes
    // nothing; Left twice writes 1 then 0. That gives writes of 2, 1, 0, focus on segment 0 and
    // segment 0 checked.
    QTest::keyClick(&scene.window(), Qt::Key_Right);
    QTest::keyClick(&scene.window(), Qt::Key_Right); // the last: nothing beside it
    EXPECT_EQ(writesOf(scene), (QVariantList{2}));
    EXPECT_TRUE(scene.item("picker/segment_2")->hasActiveFocus());
    EXPECT_EQ(tabStops(), (std::vector<bool>{false, false, true}));
    QTest::keyClick(&scene.window(), Qt::Key_Left);
    QTest::keyClick(&scene.window(), Qt::Key_Left);
    EXPECT_EQ(writesOf(scene), (QVariantList{2, 1, 0}));
    EXPECT_TRUE(scene.item("picker/segment_0")->hasActiveFocus());
    EXPECT_TRUE(
        QAccessible::queryAccessibleInterface(scene.item("picker/segment_0"))->state().checked);
}

// Selection 7 matches neither of the two options, so the pill is hidden. With no options at all
// the picker takes no implicit space.
TEST(SegmentedPickerTest, ASelectionMatchingNoOptionDrawsNoPill) {
    QuickScene scene(R"(Item {
        SegmentedPicker {
            objectName: "picker"; width: 300; label: "Empty"; selection: 7
            options: ["One", "Two"]
        }
        SegmentedPicker { objectName: "empty"; y: 50; label: "None"; options: [] }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    EXPECT_FALSE(scene.item("picker/segmentedPill")->isVisible());
    EXPECT_EQ(scene.item("empty")->implicitWidth(), 0);
    EXPECT_EQ(scene.item("empty")->implicitHeight(), 0);
}

// mode starts at 0, so only the first tab is checked. The accessible press on segment 2 goes
// through onSelectionWritten to mode 2 and checks that tab.
TEST(ModePickerTest, ReadsAsATabListNamedModeWhoseItemsChooseTheMode) {
    QuickScene scene(R"(Item {
        property int mode: 0
        property int writes: 0
        ModePicker { objectName: "picker"; width: 360; selection: parent.mode
                     label: "Mode"; options: ["Timer", "Until", "Unlimited", "Agent"]
                     onSelectionWritten: value => { parent.writes++; parent.mode = value } }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QAccessibleInterface* picker = QAccessible::queryAccessibleInterface(scene.item("picker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->role(), QAccessible::PageTabList);
    EXPECT_EQ(picker->text(QAccessible::Name), "Mode");
    const QStringList titles{"Timer", "Until", "Unlimited", "Agent"};
    for (int index = 0; index < titles.size(); ++index) {
        QAccessibleInterface* tab = QAccessible::queryAccessibleInterface(
            scene.item(QString("picker/segment_%1").arg(index)));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), titles[index]);
        EXPECT_EQ(tab->state().checked, index == 0) << index;
    }
    QAccessibleInterface* unlimited =
        QAccessible::queryAccessibleInterface(scene.item("picker/segment_2"));
    unlimited->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(scene.root()->property("mode").toInt(), 2);
    EXPECT_TRUE(unlimited->state().checked);
}

struct ClickCase {
    const char* name;
    const char* type;
    const char* properties;
    QPoint offset; // from the control's top-left corner
    bool clicks;
};

class HitAreaTest : public ::testing::TestWithParam<ClickCase> {};

// The control sits at 20, 20; its top-left is mapped to scene coordinates and the case's offset is
// added to find where the click lands.
TEST_P(HitAreaTest, ClicksLandOnlyInsideTheDesignedShape) {
    QuickScene scene(QString(R"(Item {
        property int clicks: 0
        %1 { objectName: "control"; x: 20; y: 20; onClicked: parent.clicks++; %2 }
    })")
                         .arg(GetParam().type, GetParam().properties));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* control = scene.item("control");
    const QPoint topLeft = control->mapToScene(QPointF(0, 0)).toPoint();
    QTest::mouseClick(&scene.window(), Qt::LeftButton, Qt::NoModifier, topLeft + GetParam().offset);
    EXPECT_EQ(scene.root()->property("clicks").toInt(), GetParam().clicks ? 1 : 0);
}

// IconButton takes a click at its very corner. A GlassIconButton's corner at 2, 2 and an
// ActionButton's at 1, 1 take none, nor does any disabled button, even at its centre.
INSTANTIATE_TEST_SUITE_P(
    Controls, HitAreaTest,
    ::testing::Values(
        ClickCase{"iconButtonCornerOutsideHighlight",
                  "IconButton",
                  R"(systemImage: "xmark"; label: "Dismiss")",
                  {1, 1},
                  true},
        ClickCase{"glassIconButtonCentre",
                  "GlassIconButton",
                  R"(systemImage: "gearshape"; label: "Settings")",
                  {16, 16},
                  true},
        ClickCase{"glassIconButtonCornerOutsideCircle",
                  "GlassIconButton",
                  R"(systemImage: "gearshape"; label: "Settings")",
                  {2, 2},
                  false},
        ClickCase{
            "actionButtonCentre", "ActionButton", R"(width: 200; text: "Start")", {100, 18}, true},
        ClickCase{"actionButtonClearCorner",
                  "ActionButton",
                  R"(width: 200; text: "Start")",
                  {1, 1},
                  false},
        ClickCase{"disabledActionButton",
                  "ActionButton",
                  R"(width: 200; text: "Start"; enabled: false)",
                  {100, 18},
                  false},
        ClickCase{"disabledStartButton",
                  "PanelCTAButton",
                  R"(width: 200; text: "Start Session"; enabled: false)",
                  {100, 24},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// The regular button is 36 high and the compact one 32. Space on the focused regular button counts
// one click.
TEST(ActionButtonTest, IsPressedFromTheKeyboardAndKeepsItsMinimumHeights) {
    QuickScene scene(R"(Item {
        property int clicks: 0
        ActionButton { objectName: "regular"; width: 200; text: "Try Again"; onClicked: parent.clicks++ }
        ActionButton { objectName: "compact"; y: 50; width: 200; isCompact: true; text: "Try Again" }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    EXPECT_EQ(scene.item("regular")->height(), 36);
    EXPECT_EQ(scene.item("compact")->height(), 32);
    scene.item("regular")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Space);
    EXPECT_EQ(scene.root()->property("clicks").toInt(), 1);
}

struct ReturnCase {
    std::string name;
    const char* type;
    // Its own action counts in `acted`.
    const char* properties;
    // What holds the keyboard: the control ("c"), or an item within it.
    const char* focus;
    // A button or a segment acts itself; anything else leaves the key to the window's default
    // action.
    bool actsItself;
};
TARNEL_PRINTS_CASE_NAME(ReturnCase)

class ReturnKeyTest : public ::testing::TestWithParam<ReturnCase> {};

// The root's Keys handlers count what reaches them: a key the focused item leaves unaccepted goes
// up to them. Return and keypad Enter are both sent, so a control that acts itself gives acted 2
// and windowDefault 0, and any other gives the reverse.
TEST_P(ReturnKeyTest, ReturnAndEnterPressAFocusedButtonAndGoOnToTheWindowFromAnythingElse) {
    QuickScene scene(QString(R"(Item {
        property int acted: 0
        property int windowDefault: 0
        Keys.onReturnPressed: windowDefault++
        Keys.onEnterPressed: windowDefault++
        %1 { objectName: "c"; %2 }
    })")
                         .arg(GetParam().type, GetParam().properties));
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    scene.item(GetParam().focus)->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(&scene.window(), Qt::Key_Return);
    QTest::keyClick(&scene.window(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(scene.root()->property("acted").toInt(), GetParam().actsItself ? 2 : 0);
    EXPECT_EQ(scene.root()->property("windowDefault").toInt(), GetParam().actsItself ? 0 : 2);
}

// The segment case focuses segment_1 inside the picker. The ToggleRow switch counts as not acting
// itself, so both keys go on to the root.
INSTANTIATE_TEST_SUITE_P(
    Controls, ReturnKeyTest,
    ::testing::Values(
        ReturnCase{"actionButton", "ActionButton",
                   R"(width: 200; text: "Later"; onClicked: parent.acted++)", "c", true},
        ReturnCase{"cardButton", "CardButton",
                   R"(width: 200; text: "Set Up"; onClicked: parent.acted++)", "c", true},
        ReturnCase{"panelCTAButton", "PanelCTAButton",
                   R"(width: 200; text: "Stop"; onClicked: parent.acted++)", "c", true},
        ReturnCase{"iconButton", "IconButton",
                   R"(systemImage: "xmark"; label: "Dismiss"; onClicked: parent.acted++)", "c",
                   true},
        ReturnCase{"glassIconButton", "GlassIconButton",
                   R"(systemImage: "gearshape"; label: "Settings"; onClicked: parent.acted++)", "c",
                   true},
        ReturnCase{"segment", "SegmentedPicker",
                   R"(width: 300; label: "Mode"; selection: 0; options: ["Timer", "Until"]
                      onSelectionWritten: parent.acted++)",
                   "c/segment_1", true},
        ReturnCase{"toggleRowSwitch", "ToggleRow",
                   R"(width: 300; systemImage: "display"; title: "Keep Display On"
                      onFlipRequested: parent.acted++)",
                   "c/toggleSwitch", false}),
    byName<ReturnCase>);

// The darkness summed over a horizontal band of `image`.
long inkIn(const QImage& image, const QRect& band) {
    // Sums 255 minus grey over every pixel. The loops include both edges, and a QRect's bottom is
    // top plus height minus 1, so exactly the rectangle is covered.
    long ink = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        for (int x = band.left(); x <= band.right(); ++x) {
            ink += 255 - qGray(image.pixel(x, y));
        }
    }
    return ink;
}

// A UI font without a medium face (DejaVu Sans has regular and bold) would otherwise draw the
// medium labels in the regular face, as heavy as body text.
TEST(TypeWeightTest, MediumLabelsAreDrawnHeavierThanRegularText) {
    // Black text on white, the label font at y 10 and the body font at y 50. The 40-pixel bands 10
    // to 49 and 50 to 89 each take one line.
    QuickScene scene(R"(Rectangle {
        width: 400; height: 100
        color: "white"
        Text { objectName: "medium"; y: 10; text: "Set Up Ask Again"; font: DS.typo.label; color: "black" }
        Text { objectName: "regular"; y: 50; text: "Set Up Ask Again"; font: DS.typo.body; color: "black" }
    })");
    ASSERT_TRUE(scene.ok()) << scene.errors().toStdString();
    QQuickItem* medium = scene.item("medium");
    QQuickItem* regular = scene.item("regular");
    ASSERT_NE(medium, nullptr);
    ASSERT_NE(regular, nullptr);
    const QImage image = scene.window().grabWindow();
    const long mediumInk = inkIn(image, QRect(0, 10, 400, 40));
    const long regularInk = inkIn(image, QRect(0, 50, 400, 40));
    // The body text must leave some ink, or the ratio below would say nothing.
    ASSERT_GT(regularInk, 0);
    // Medium must leave over 10 % more ink than regular. On failure the message prints the style
    // name of the face actually used.
    EXPECT_GT(double(mediumInk), 1.1 * double(regularInk))
        << QFontInfo(medium->property("font").value<QFont>()).styleName().toStdString();
}

} // namespace
} // namespace tarnel::test
