/*
 * Sets up, on first use, a private X server and one QGuiApplication held in a function-local
 * static, and registers a maker so that the Qt loop helpers build that same application when a
 * test without windows comes first. A gtest global environment ends both after the run, the
 * application before the display. QuickScene makes an engine and a window, compiles the given QML
 * body with fixed imports put in front, hangs the made item under the window's content item and
 * waits until the window is exposed; ok() tells whether that item survived. The frame helpers ask
 * for an update and run the loop until frameSwapped fires.
 */
#include "QuickTestSupport.h"

#include "QtTestLoop.h"
#include "SceneRenderer.h"
#include "VirtualDisplay/VirtualDisplay.h"
#include "Xvfb.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace tarnel::test {

namespace {

// Members are destroyed in reverse order, so the application would still go before the display
// even without TearDown.
struct QuickRuntime {
    std::optional<Xvfb> display;
    std::unique_ptr<QGuiApplication> application;
};

QuickRuntime& runtime() {
    static QuickRuntime instance;
    return instance;
}

// Ends the application before the X server, and both before static destruction.
class QuickEnvironment : public ::testing::Environment {
public:
    void TearDown() override {
        runtime().application.reset();
        runtime().display.reset();
    }
};

// Registered during static initialisation, before any test runs; gtest takes ownership of the
// environment.
[[maybe_unused]] const auto* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new QuickEnvironment);

// The suite's tests that wait on Qt's loop without windows make the same application as those
// that show windows, whichever comes first.
[[maybe_unused]] const bool kApplicationMaker = [] {
    // Answers the instance only when the Quick application exists; nullptr lets qtApplication fall
    // back to a plain QCoreApplication.
    makeApplicationWith([]() -> QCoreApplication* {
        return ensureQuickApplication() ? QCoreApplication::instance() : nullptr;
    });
    return true;
}();

// Only keeps a broken display from hanging the test; a loaded machine may need long.
constexpr int kExposeBoundMilliseconds = 60000;

// Static because QCoreApplication keeps referring to argc and argv for as long as it lives.
int gArgc = 1;
char gProgramName[] = "AppDesignSystemTests";
char* gArgv[] = {gProgramName, nullptr};

} // namespace

bool ensureQuickApplication() {
    QuickRuntime& state = runtime();
    if (state.application) {
        return true;
    }
    // Without windows of its own, a test would wait on a loop that never hears from the display.
    if (QCoreApplication::instance() != nullptr) {
        ADD_FAILURE() << "The Qt Quick tests need the process's application to be their own, but "
                         "another one is running";
        return false;
    }
#ifdef TARNEL_TEST_SCREEN_SIZE
    state.display.emplace(TARNEL_TEST_SCREEN_SIZE);
#else
    state.display.emplace(VirtualDisplay::kDefaultScreenSize);
#endif
    // An empty display name means the server did not start; the optional is reset so that a later
    // call tries again.
    if (state.display->display().empty()) {
        ADD_FAILURE() << "The Qt Quick tests need an X server: " << state.display->failure();
        state.display.reset();
        return false;
    }
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(::testing::TempDir()));
    prepareSnapshotEnvironment(state.display->display());
    // The environment is prepared first because the application reads it when it is built.
    state.application = std::make_unique<QGuiApplication>(gArgc, gArgv);
    return true;
}

bool waitForFrame(QQuickWindow& window) {
    bool swapped = false;
    // The lambda holds a reference to a local, so it is disconnected before returning; update()
    // makes sure a new frame is begun after this call.
    const auto connection =
        QObject::connect(&window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    window.update();
    const bool drawn = runQtLoopUntil([&swapped] { return swapped; });
    QObject::disconnect(connection);
    return drawn;
}

QImage nextFrame(QQuickWindow& window) {
    EXPECT_TRUE(waitForFrame(window)) << "no frame was drawn";
    // Grabbed even when no frame came, so the test still gets an image after the failed
    // expectation.
    return window.grabWindow().convertToFormat(QImage::Format_ARGB32);
}

QuickScene::QuickScene(const QString& body, int width, int height,
                       const std::function<void(QQmlEngine&)>& prepare) {
    // Without an application the scene stays empty: ok() is false and errors() is empty.
    if (!ensureQuickApplication()) {
        return;
    }
    engine_ = std::make_unique<QQmlEngine>();
    if (prepare) {
        prepare(*engine_);
    }
    window_ = std::make_unique<QQuickWindow>();
    window_->resize(width, height);
    QQmlComponent component(engine_.get());
    // The three import lines come before the body, so line numbers in errors run three past the
    // body's own.
    component.setData(
        ("import QtQuick\nimport Tarnel.DesignSystem\nimport Tarnel.Panel.Components\n" + body)
            .toUtf8(),
        QUrl("qrc:/tests/Scene.qml"));
    QObject* made = component.create();
    root_ = qobject_cast<QQuickItem*>(made);
    // A result that is not a QQuickItem is deleted here, as nothing else owns it.
    if (!root_) {
        errors_ = component.errorString();
        delete made;
        return;
    }
    // The visual parent places the item in the window; the QObject parent makes the window delete
    // it.
    root_->setParentItem(window_->contentItem());
    root_->setParent(window_.get());
    window_->show();
    // On a timeout, only root_ is cleared; the item stays owned by the window.
    if (!QTest::qWaitForWindowExposed(window_.get(), kExposeBoundMilliseconds)) {
        errors_ = "the window was never shown";
        root_ = nullptr;
    }
}

QuickScene::~QuickScene() {
    // The window, and with it the item it owns, goes before the engine that made the item.
    window_.reset();
    engine_.reset();
}

QQuickItem* QuickScene::item(const QString& path) const {
    return findItem(root_, path);
}

QPoint QuickScene::centreOf(QQuickItem* item) const {
    // For a 101×40 item at scene (10, 20), the centre (50.5, 20) maps to (60.5, 40) and rounds to
    // (61, 40).
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

} // namespace tarnel::test
