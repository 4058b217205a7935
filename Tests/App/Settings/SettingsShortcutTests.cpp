// The General page's shortcut recorder on a real global shortcut whose keyboard and store are
// stand-ins: a combination typed into it is grabbed and stored, Escape leaves the shortcut as it
// was, a combination another application holds keeps the recorder listening, and Clear removes it.
#include "CaseName.h"
#include "General/Shortcut/XcbGlobalShortcutKeyboard.h"
#include "KeyTypist.h"
#include "RecordingLogger.h"
#include "SettingsWindowTestSupport.h"
#include "ShortcutFakes.h"
#include "System/Loop/QtMainLoop.h"

#include <QKeyEvent>
#include <cstdlib>

namespace tarnel::test {
namespace {

// X key codes of the usual PC keyboard and the X modifier state bits.
constexpr quint32 kXKeyK = 45;
constexpr quint32 kXKeyEscape = 9;
constexpr quint32 kXControl = 4;
constexpr quint32 kXAlt = 8;

class SettingsShortcutTest : public SettingsWindowTest {
protected:
    void openGeneral() { open(SettingsTab::general, &shortcut); }
    QString shownText() const { return shownItem("shortcutRecorder")->property("text").toString(); }
    bool isRecording() const {
        return shownItem("shortcutRecorder")->property("recording").toBool();
    }

    void startRecording() {
        clickNamed("shortcutField");
        // The field's capture holds the keyboard while it records.
        waitForView([&] { return shownItem("shortcutCapture")->hasActiveFocus(); });
        ASSERT_TRUE(isRecording());
    }
    // A key pressed as the X server reports it.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers, quint32 xKeyCode, quint32 xState) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, xKeyCode, 0, xState);
        QCoreApplication::sendEvent(controller->window(), &event);
        QCoreApplication::processEvents();
    }

    std::shared_ptr<FakeShortcutKeyboard> keyboard = std::make_shared<FakeShortcutKeyboard>();
    MemoryShortcutStore store;
    RecordingLogger shortcutLog;
    GlobalShortcut shortcut{keyboard, store, shortcutLog};
};

TEST_F(SettingsShortcutTest, aTypedCombinationIsStoredAndShown) {
    openGeneral();
    const auto initial = shortcut.combination();
    ASSERT_TRUE(initial.has_value());
    EXPECT_EQ(shownText().toStdString(), shortcut.displayText());
    const int writesBefore = store.writes;

    startRecording();
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, kXKeyK, kXControl | kXAlt);

    waitForView([&] { return !isRecording(); });
    ASSERT_TRUE(shortcut.combination().has_value());
    EXPECT_NE(*shortcut.combination(), *initial);
    EXPECT_GT(store.writes, writesBefore);
    waitForView([&] { return shownText().toStdString() == shortcut.displayText(); });
    EXPECT_NE(shownText().toStdString(), "");
}

TEST_F(SettingsShortcutTest, escapeLeavesTheShortcutAsItWas) {
    openGeneral();
    const auto initial = shortcut.combination();
    const int writesBefore = store.writes;
    startRecording();
    press(Qt::Key_Escape, Qt::NoModifier, kXKeyEscape, 0);
    waitForView([&] { return !isRecording(); });
    EXPECT_EQ(shortcut.combination(), initial);
    EXPECT_EQ(store.writes, writesBefore);
}

TEST_F(SettingsShortcutTest, aCombinationAnotherApplicationHoldsKeepsTheRecorderListening) {
    openGeneral();
    const auto initial = shortcut.combination();
    keyboard->refusal = ShortcutGrabError::takenByAnotherApplication;
    startRecording();
    press(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier, kXKeyK, kXControl | kXAlt);
    EXPECT_TRUE(isRecording());
    EXPECT_EQ(shortcut.combination(), initial);
}

TEST_F(SettingsShortcutTest, clearRemovesTheShortcut) {
    openGeneral();
    clickNamed("clearShortcutButton");
    waitForView([&] { return shownText().isEmpty(); });
    EXPECT_FALSE(shortcut.combination().has_value());
    EXPECT_FALSE(keyboard->grabbed.has_value());
    EXPECT_FALSE(isShown(item("clearShortcutButton")));
}

TEST_F(SettingsShortcutTest, withoutAShortcutTheRecorderIsOff) {
    open(SettingsTab::general, nullptr);
    EXPECT_FALSE(shownItem("shortcutRecorder")->isEnabled());
}

// However the window goes while the recorder listens, the recording ends with it: the shortcut,
// which recording releases, is grabbed again and acts, on the window's X server.
struct ClosingCase {
    const char* name;
    std::function<void(QQuickWindow&)> close;
};
TARNEL_PRINTS_CASE_NAME(ClosingCase)

class SettingsShortcutClosedWhileRecordingTest : public SettingsWindowTest,
                                                 public ::testing::WithParamInterface<ClosingCase> {
protected:
    // Declared before the window's controller goes, in TearDown, so that they outlive it.
    QtMainLoop loop;
    RecordingLogger shortcutLog;
    MemoryShortcutStore store;
    std::unique_ptr<GlobalShortcut> shortcut;
    int keyUps = 0;
};

TEST_P(SettingsShortcutClosedWhileRecordingTest, endsTheRecordingAndTheShortcutActsAgain) {
    const char* display = std::getenv("DISPLAY");
    ASSERT_NE(display, nullptr);
    auto keyboard = XcbGlobalShortcutKeyboard::connect(loop, loop, shortcutLog, display);
    ASSERT_TRUE(keyboard.has_value());
    shortcut = std::make_unique<GlobalShortcut>(*keyboard, store, shortcutLog);
    shortcut->setOnKeyUp([this] { ++keyUps; });
    KeyTypist typist{display};
    ASSERT_TRUE(typist.connected());

    QQuickWindow& window = open(SettingsTab::general, shortcut.get());
    clickNamed("shortcutField");
    waitForView([&] { return shownItem("shortcutRecorder")->property("recording").toBool(); });
    ASSERT_FALSE(shortcut->isGrabbed()) << "recording leaves the keys to the recorder";

    GetParam().close(window);
    waitForView([&] { return controller->window() == nullptr; });

    EXPECT_TRUE(shortcut->isGrabbed());
    typist.type({XKey::controlLeft, XKey::altLeft, XKey::superLeft, XKey::w});
    typist.sync();
    waitForView([&] { return keyUps == 1; });
    EXPECT_TRUE(shortcutLog.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Closings, SettingsShortcutClosedWhileRecordingTest,
                         ::testing::Values(ClosingCase{"byTheWindowManager",
                                                       [](QQuickWindow& window) {
                                                           window.close();
                                                       }},
                                           ClosingCase{"hidden",
                                                       [](QQuickWindow& window) {
                                                           window.hide();
                                                       }}),
                         byName<ClosingCase>);

} // namespace
} // namespace tarnel::test
