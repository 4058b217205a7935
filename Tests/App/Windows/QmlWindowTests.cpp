// The windows' shared QML window on its own X server: a window that cannot be made is logged and
// leaves neither a window nor its view behind, a made one is reused until released, and a release
// from inside the window's signals never hands the next opening a window about to be deleted.
#include "QuickTestSupport.h"
#include "RecordingLogger.h"
#include "ScratchFolder.h"
#include "Windows/QmlWindow.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tarnel::test {
namespace {

constexpr int kExposeBoundMilliseconds = 60000;

const QString kGoodWindow = QStringLiteral(R"(import QtQuick
import QtQuick.Window
Window {
    required property var view
    property int margin
    width: 120
    height: 80
})");

class QmlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ensureQuickApplication());
        engine = std::make_unique<QQmlEngine>();
    }
    void TearDown() override {
        window.reset();
        engine.reset();
    }

    // The window under test, made from `source` with a view and `properties` beside it.
    void describe(const QString& source) {
        const auto file = folder.path() / "TestWindow.qml";
        writeFileContents(file, source.toStdString());
        window = std::make_unique<QmlWindow>(
            QmlWindow::Description{QUrl::fromLocalFile(QString::fromStdString(file.string())),
                                   "windows", "Fenêtre d'essai impossible à créer"},
            [this]() -> QQmlEngine& {
                ++engineRequests;
                return *engine;
            },
            owner, logger);
    }
    QQuickWindow* make(QVariantMap properties = {{"margin", 4}}) {
        return window->make([this, properties](QQmlEngine&) {
            ++contentsMade;
            auto made = std::make_unique<QObject>();
            lastView = made.get();
            QVariantMap all = properties;
            all.insert("view", QVariant::fromValue<QObject*>(made.get()));
            return QmlWindow::Contents{std::move(made), all};
        });
    }
    static void deleteWhatWaits() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ScratchFolder folder;
    std::unique_ptr<QQmlEngine> engine;
    QObject owner;
    RecordingLogger logger;
    std::unique_ptr<QmlWindow> window;
    int engineRequests = 0;
    int contentsMade = 0;
    QPointer<QObject> lastView;
};

// A window that cannot be made, and what its log line must name.
struct FailureCase {
    std::string name;
    QString source;
    QVariantMap properties;
    std::string reason;
};

void PrintTo(const FailureCase& failure, std::ostream* out) {
    *out << failure.name;
}

class QmlWindowFailureTest : public QmlWindowTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(QmlWindowFailureTest, isLoggedAndLeavesNeitherWindowNorView) {
    const qsizetype windowsBefore = QGuiApplication::allWindows().size();
    describe(GetParam().source);

    EXPECT_EQ(make(GetParam().properties), nullptr);
    deleteWhatWaits();

    EXPECT_FALSE(window->isMade());
    EXPECT_EQ(window->window(), nullptr);
    EXPECT_EQ(window->view<QObject>(), nullptr);
    EXPECT_EQ(lastView, nullptr);
    EXPECT_EQ(QGuiApplication::allWindows().size(), windowsBefore);
    ASSERT_EQ(logger.lines.size(), 1U);
    EXPECT_EQ(logger.lines[0].level, LogLevel::error);
    EXPECT_EQ(logger.lines[0].category, "windows");
    EXPECT_TRUE(logger.lines[0].message.starts_with("Fenêtre d'essai impossible à créer : "))
        << logger.lines[0].message;
    EXPECT_NE(logger.lines[0].message.find(GetParam().reason), std::string::npos)
        << logger.lines[0].message;

    // The next opening tries again.
    EXPECT_EQ(make(GetParam().properties), nullptr);
    EXPECT_EQ(logger.lines.size(), 2U);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, QmlWindowFailureTest,
    ::testing::Values(
        FailureCase{
            "syntaxError", "import QtQuick.Window\nWindow { width: }", {}, "TestWindow.qml:2"},
        FailureCase{"rootIsNotAWindow",
                    "import QtQuick\nItem { required property var view }",
                    {},
                    "l'objet racine n'est pas une fenêtre"},
        // Made, but without what the misspelt property carries: a half-made window.
        FailureCase{"propertyTheWindowDoesNotHave", kGoodWindow, {{"marginn", 4}}, "marginn"}),
    [](const auto& info) { return info.param.name; });

TEST_F(QmlWindowTest, isMadeOnceAndReusedUntilReleased) {
    describe(kGoodWindow);
    EXPECT_EQ(engineRequests, 0);

    QQuickWindow* first = make();
    ASSERT_NE(first, nullptr) << (logger.lines.empty() ? "" : logger.lines[0].message);
    EXPECT_EQ(first->property("margin").toInt(), 4);
    EXPECT_EQ(first->property("view").value<QObject*>(), lastView.data());
    EXPECT_EQ(make(), first);
    EXPECT_EQ(contentsMade, 1);
    EXPECT_EQ(engineRequests, 1);

    const QPointer<QQuickWindow> released = first;
    const QPointer<QObject> releasedView = lastView;
    window->release(QmlWindow::Release::now);
    EXPECT_EQ(released, nullptr);
    EXPECT_EQ(releasedView, nullptr);
    EXPECT_EQ(window->window(), nullptr);
    ASSERT_NE(make(), nullptr);
    EXPECT_EQ(contentsMade, 2);
    EXPECT_TRUE(logger.lines.empty());
}

// A release from inside the window's own signals waits for the next turn; an opening before that
// turn gets a new window, not the one about to be deleted under it.
TEST_F(QmlWindowTest, anOpeningBeforeAReleasedWindowIsDeletedGetsANewOneThatStays) {
    describe(kGoodWindow);
    const QPointer<QQuickWindow> first = make();
    ASSERT_NE(first, nullptr);
    const QPointer<QObject> firstView = lastView;
    first->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first, kExposeBoundMilliseconds));
    int heardByOwner = 0;
    QObject::connect(first, &QWindow::visibleChanged, &owner, [&heardByOwner] { ++heardByOwner; });

    window->release(QmlWindow::Release::onNextTurn);
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(heardByOwner, 0);
    EXPECT_FALSE(window->isMade());
    // Until it is gone, the released window is still the one there is.
    EXPECT_EQ(window->window(), first.data());

    const QPointer<QQuickWindow> second = make();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    second->show();
    deleteWhatWaits();

    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(firstView, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(window->window(), second.data());
    EXPECT_EQ(window->view<QObject>(), lastView.data());
    EXPECT_NE(lastView, nullptr);
}

// The controller may go before the loop turns again: nothing it made outlives it, and with it the
// engine the windows were made with.
TEST_F(QmlWindowTest, goingAwayDeletesAReleasedWindowThatStillWaits) {
    describe(kGoodWindow);
    const QPointer<QQuickWindow> made = make();
    ASSERT_NE(made, nullptr);
    const QPointer<QObject> view = lastView;
    window->release(QmlWindow::Release::onNextTurn);

    window.reset();

    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(view, nullptr);
}

} // namespace
} // namespace tarnel::test
