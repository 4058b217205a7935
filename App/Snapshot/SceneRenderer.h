// Renders a named view in a scene (appearance, reduce motion, size, the view's properties, a
// pointer resting on or pressing one item, the keyboard focus on one item, a frozen clock, model
// values) to an image. The snapshot program and the tests share it.
#pragma once

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>
#include <expected>
#include <functional>
#include <memory>

class QQuickItem;
class QQuickView;
class QVariantAnimation;

namespace tarnel {

enum class PointerAction { none, hover, press };

struct Scene {
    QString view;
    int width = 0; // 0: the view's own size
    int height = 0;
    bool dark = false;
    bool reduceMotion = false;
    QVariantMap properties;
    QString pointerItem; // objectName of the item under the pointer
    PointerAction pointerAction = PointerAction::none;
    // objectName of the item given the keyboard focus as Tab gives it; empty for none.
    QString keyboardFocusItem;
    int settleMilliseconds = 1000;
    QString clock;     // ISO 8601, for views that show times
    QJsonObject model; // values for views backed by a model
};

enum class SceneError {
    unreadable,
    malformed,
    unknownView,
    viewFailed,
    pointerTargetMissing,
    focusTargetMissing,
    displayUnavailable,
};

QString describe(SceneError error);

std::expected<Scene, SceneError> parseScene(const QByteArray& json);
std::expected<Scene, SceneError> readScene(const QString& path);

// The views the program knows: the QML files under Views/ by their base name.
bool hasView(const QString& name);

// Work a view needs before loading (context objects, a model built from `scene.model`); false
// when the scene's description cannot be used, which fails the view.
using ViewSetup = std::function<bool(QQuickView&, const Scene&)>;
void registerViewSetup(const QString& view, ViewSetup setup);

class SteppedAnimationDriver;

// Needs a QGuiApplication on the xcb platform. Time moves only when a scene is rendered.
class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();

    std::expected<QImage, SceneError> render(const Scene& scene);

    // Loads a scene and leaves it shown, for tests that go on to interact with it.
    std::expected<std::unique_ptr<QQuickView>, SceneError> load(const Scene& scene);
    // Loads a scene, gives its item the keyboard focus, puts the pointer on its item and lets the
    // animations settle: what `render` grabs. A pressed pointer stays pressed.
    std::expected<std::unique_ptr<QQuickView>, SceneError> stage(const Scene& scene);
    // Moves animation time on by `milliseconds`.
    void advance(int milliseconds);

private:
    void settleEarlierScenes();

    std::unique_ptr<SteppedAnimationDriver> driver_;
    std::unique_ptr<QVariantAnimation> clockKeeper_;
};

// An item of a shown scene by objectName, or by a "/"-separated path of objectNames.
QQuickItem* findSceneItem(QQuickView& view, const QString& path);

// Sets what the renderer needs before the QGuiApplication exists: the xcb platform on `display`,
// the application's software renderer, the render loop on the main thread and hashes seeded the
// same in every run.
void prepareSnapshotEnvironment(const std::string& display);

} // namespace tarnel
