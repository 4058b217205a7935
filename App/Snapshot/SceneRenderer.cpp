#include "SceneRenderer.h"

#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "DesignSystem/SoftwareRendering.h"
#include "ItemPath.h"
#include "SceneViews.h"
#include "SteppedAnimationDriver.h"

#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonDocument>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QVariantAnimation>

namespace tarnel {

namespace {

constexpr int kFirstSettleMilliseconds = 100;
// Only keeps a broken display from hanging the program; a loaded machine may need long.
constexpr int kExposeBoundMilliseconds = 60000;
// The frames drawn after a press's first step, before time runs on.
constexpr int kPressFrames = 3;
const QString kViewFolder = QStringLiteral(":/tarnel-snapshot/Views/");

QHash<QString, ViewSetup>& viewSetups() {
    static QHash<QString, ViewSetup> setups;
    return setups;
}

std::expected<PointerAction, SceneError> pointerActionNamed(const QString& name) {
    if (name.isEmpty()) {
        return PointerAction::none;
    }
    if (name == "hover") {
        return PointerAction::hover;
    }
    if (name == "press") {
        return PointerAction::press;
    }
    return std::unexpected(SceneError::malformed);
}

// A scene that pressed the pointer leaves it held, which turns the next scene's hover into a drag,
// and a pointer left where the next scene puts it is no move at all for Qt: each scene starts
// with the pointer released, away from every item.
void putPointerAway(QQuickView& view) {
    const QPoint outside(-1, -1);
    const Qt::MouseButtons held = QGuiApplication::mouseButtons();
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        if (held.testFlag(button)) {
            QTest::mouseRelease(&view, button, Qt::NoModifier, outside);
        }
    }
    QTest::mouseMove(&view, outside);
}

// Draws `count` frames of the window, each one asked for and waited for as the display would show
// it; false if the display does not answer.
bool drawFrames(QQuickView& view, int count) {
    int frames = 0;
    const auto counting =
        QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&frames] { ++frames; });
    bool drawn = true;
    for (int wanted = 1; wanted <= count && drawn; ++wanted) {
        view.update();
        drawn = QTest::qWaitFor([&frames, wanted] { return frames >= wanted; },
                                kExposeBoundMilliseconds);
    }
    QObject::disconnect(counting);
    return drawn;
}

} // namespace

QString describe(SceneError error) {
    switch (error) {
    case SceneError::unreadable:
        return "the scene file cannot be read";
    case SceneError::malformed:
        return "the scene is not a valid scene object";
    case SceneError::unknownView:
        return "the scene names a view that does not exist";
    case SceneError::viewFailed:
        return "the view failed to load";
    case SceneError::pointerTargetMissing:
        return "the pointer's item is not in the view";
    case SceneError::focusTargetMissing:
        return "the keyboard focus's item is not in the view";
    case SceneError::displayUnavailable:
        return "no X server for rendering could be started";
    }
    return "unknown error";
}

std::expected<Scene, SceneError> parseScene(const QByteArray& json) {
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        return std::unexpected(SceneError::malformed);
    }
    const QJsonObject object = document.object();
    Scene scene;
    scene.view = object["view"].toString();
    scene.width = object["width"].toInt();
    scene.height = object["height"].toInt();
    const QString appearance = object["appearance"].toString("light");
    if (appearance != "light" && appearance != "dark") {
        return std::unexpected(SceneError::malformed);
    }
    scene.dark = appearance == "dark";
    scene.reduceMotion = object["reduceMotion"].toBool();
    scene.properties = object["properties"].toObject().toVariantMap();
    const QJsonObject pointer = object["pointer"].toObject();
    scene.pointerItem = pointer["item"].toString();
    const auto action = pointerActionNamed(pointer["action"].toString());
    if (!action || (*action != PointerAction::none && scene.pointerItem.isEmpty())) {
        return std::unexpected(SceneError::malformed);
    }
    scene.pointerAction = *action;
    scene.keyboardFocusItem = object["keyboardFocus"].toString();
    scene.settleMilliseconds = object["settleMilliseconds"].toInt(scene.settleMilliseconds);
    scene.clock = object["clock"].toString();
    scene.model = object["model"].toObject();
    if (scene.view.isEmpty() || scene.width < 0 || scene.height < 0) {
        return std::unexpected(SceneError::malformed);
    }
    return scene;
}

std::expected<Scene, SceneError> readScene(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::unexpected(SceneError::unreadable);
    }
    return parseScene(file.readAll());
}

bool hasView(const QString& name) {
    return !name.contains('/') && QFile::exists(kViewFolder + name + ".qml");
}

void registerViewSetup(const QString& view, ViewSetup setup) {
    viewSetups().insert(view, std::move(setup));
}

SceneRenderer::SceneRenderer()
    : driver_(std::make_unique<SteppedAnimationDriver>()),
      clockKeeper_(std::make_unique<QVariantAnimation>()) {
    registerApplicationViewSetups();
    driver_->install();
    // Qt stops its animation clock whenever no animation runs and starts it again from the wall
    // clock, so an animation's start would depend on how long the machine took to get there.
    // One animation running as long as the renderer keeps the clock going: scene time never
    // mixes with wall time.
    clockKeeper_->setStartValue(0.0);
    clockKeeper_->setEndValue(1.0);
    clockKeeper_->setDuration(1000);
    clockKeeper_->setLoopCount(-1);
    clockKeeper_->start();
}

SceneRenderer::~SceneRenderer() {
    clockKeeper_->stop();
    driver_->uninstall();
}

void SceneRenderer::settleEarlierScenes() {
    // An earlier scene's window and animations are gone before this scene begins: their ends
    // are queued for the next turns of the loop.
    constexpr int kTurns = 3;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int turn = 0; turn < kTurns; ++turn) {
        QCoreApplication::processEvents();
    }
}

void SceneRenderer::advance(int milliseconds) {
    driver_->run(milliseconds);
}

std::expected<std::unique_ptr<QQuickView>, SceneError> SceneRenderer::load(const Scene& scene) {
    if (!hasView(scene.view)) {
        return std::unexpected(SceneError::unknownView);
    }
    settleEarlierScenes();
    auto view = std::make_unique<QQuickView>();
    view->setColor(Qt::transparent);
    DesignSystemObject* ds = designSystemOf(*view->engine());
    ds->setDark(scene.dark);
    ds->setReduceMotion(scene.reduceMotion);
    view->rootContext()->setContextProperty("snapshotClock",
                                            QDateTime::fromString(scene.clock, Qt::ISODate));
    if (const auto setup = viewSetups().find(scene.view); setup != viewSetups().end()) {
        if (!(*setup)(*view, scene)) {
            return std::unexpected(SceneError::viewFailed);
        }
    }
    view->setInitialProperties(scene.properties);
    view->setResizeMode(scene.width > 0 ? QQuickView::SizeRootObjectToView
                                        : QQuickView::SizeViewToRootObject);
    view->setSource(QUrl("qrc" + kViewFolder + scene.view + ".qml"));
    if (view->status() != QQuickView::Ready || !view->rootObject()) {
        for (const QQmlError& error : view->errors()) {
            qWarning("%s", qPrintable(error.toString()));
        }
        return std::unexpected(SceneError::viewFailed);
    }
    if (scene.width > 0) {
        view->resize(scene.width, scene.height);
    }
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get(), kExposeBoundMilliseconds)) {
        return std::unexpected(SceneError::displayUnavailable);
    }
    putPointerAway(*view);
    advance(kFirstSettleMilliseconds);
    return view;
}

std::expected<std::unique_ptr<QQuickView>, SceneError> SceneRenderer::stage(const Scene& scene) {
    auto loaded = load(scene);
    if (!loaded) {
        return loaded;
    }
    QQuickView& view = **loaded;
    if (!scene.keyboardFocusItem.isEmpty()) {
        QQuickItem* target = findSceneItem(view, scene.keyboardFocusItem);
        if (!target) {
            return std::unexpected(SceneError::focusTargetMissing);
        }
        target->forceActiveFocus(Qt::TabFocusReason);
    }
    if (scene.pointerAction != PointerAction::none) {
        QQuickItem* target = findSceneItem(view, scene.pointerItem);
        if (!target) {
            return std::unexpected(SceneError::pointerTargetMissing);
        }
        const QPoint centre =
            target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseMove(&view, centre);
        if (scene.pointerAction == PointerAction::press) {
            QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, centre);
            // A display shows the press's first frames while its colours still move, and a button
            // that scales through a layer makes its layer then; so does the scene.
            advance(SteppedAnimationDriver::kFrameMilliseconds);
            if (!drawFrames(view, kPressFrames)) {
                return std::unexpected(SceneError::displayUnavailable);
            }
        }
    }
    advance(scene.settleMilliseconds);
    // A view sized to its root has asked for the root's size, which its surface takes only once
    // the display answers: until then a grab would cut the content.
    const auto drawnAtItsSize = [&view] {
        return view.grabWindow().size() == view.size() * view.effectiveDevicePixelRatio();
    };
    if (!QTest::qWaitFor(drawnAtItsSize, kExposeBoundMilliseconds)) {
        return std::unexpected(SceneError::displayUnavailable);
    }
    // A layer (a pressed button's) is drawn again when the window draws a frame of its own, not
    // when it is grabbed; the window's frames come when the display answers. Two of them once
    // time has stopped bring every layer up to what it covers, however slow the machine.
    if (!drawFrames(view, 2)) {
        return std::unexpected(SceneError::displayUnavailable);
    }
    return loaded;
}

std::expected<QImage, SceneError> SceneRenderer::render(const Scene& scene) {
    auto staged = stage(scene);
    if (!staged) {
        return std::unexpected(staged.error());
    }
    return (*staged)->grabWindow();
}

QQuickItem* findSceneItem(QQuickView& view, const QString& path) {
    return view.rootObject() ? findItem(view.rootObject(), path) : nullptr;
}

void prepareSnapshotEnvironment(const std::string& display) {
    // Qt seeds its hashes at random in every process, and the glyph caches laid out through them
    // then shade text edges differently from one run to the next.
    QHashSeed::setDeterministicGlobalSeed();
    qputenv("DISPLAY", QByteArray::fromStdString(display));
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QSG_RENDER_LOOP", "basic");
    drawWindowsInSoftware();
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    qunsetenv("QT_SCALE_FACTOR");
    qputenv("QT_AUTO_SCREEN_SCALE_FACTOR", "0");
}

} // namespace tarnel
