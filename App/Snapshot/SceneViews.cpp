#include "SceneViews.h"

#include "DesignSystem/DesignSystemObject.h"
#include "DesignSystem/DesignSystemQml.h"
#include "MenuBar/StatusItemAdapter.h"
#include "MenuBar/StatusNotifierItem.h"
#include "Model/AppModel.h"
#include "Onboarding/FirstRunAdapter.h"
#include "Panel/Adapters/QLocaleShortTime.h"
#include "Panel/PanelModels.h"
#include "SceneModel.h"
#include "SceneRenderer.h"
#include "Settings/SettingsPagesAdapter.h"

#include <QFile>
#include <QJsonArray>
#include <QPointer>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <QQuickView>
#include <QTimeZone>

namespace tarnel {

namespace {

const std::string kAppName = "Tarnel";

// Times of day as an English 24-hour clock in UTC, the zone the scenes' moments are written in,
// so that a picture is the same on every machine.
std::unique_ptr<ShortTimeFormatting> sceneShortTime() {
    return std::make_unique<QLocaleShortTime>(QLocale(QLocale::English, QLocale::UnitedKingdom),
                                              QTimeZone::utc());
}

// The scene's model, owned by the view from here on; none (and a warning) when the scene's
// description cannot be used.
SceneModel* sceneModel(QQuickView& view, const Scene& scene,
                       const std::function<void(SceneModel&)>& act = {}) {
    auto made = SceneModel::make(scene.model, scene.clock, act);
    if (!made) {
        qWarning("%s: %s", qPrintable(scene.view), qPrintable(made.error()));
        return nullptr;
    }
    SceneModel* model = made->release();
    model->setParent(&view);
    return model;
}

// How the settings window or the first-run window stands: what the user did in it.
QJsonObject windowOf(const Scene& scene) {
    return scene.model.value("window").toObject();
}

// The panel's view models as the panel window makes them.
bool setUpPanel(QQuickView& view, const Scene& scene) {
    SceneModel* scenery = sceneModel(view, scene);
    if (scenery == nullptr) {
        return false;
    }
    QPointer<DesignSystemObject> ds{designSystemOf(*view.engine())};
    auto* models = new PanelModels(
        scenery->model(), sceneShortTime(), kAppName, [ds] { return ds && ds->reduceMotion(); },
        scenery);
    view.rootContext()->setContextProperty("sceneModels", models);
    return true;
}

struct SettingsPagesOwner final : QObject {
    std::unique_ptr<ShortTimeFormatting> shortTime = sceneShortTime();
    Format format{*shortTime, "en"};
};

// The settings pages as the settings window opens them on a tab, then what the user did there.
bool setUpSettings(QQuickView& view, const Scene& scene) {
    const QJsonObject window = windowOf(scene);
    // Named as the model names them, in the window's order.
    static const QStringList kTabNames{"general", "power", "closedLid", "agent", "about"};
    const qsizetype index = kTabNames.indexOf(window.value("tab").toString());
    if (index < 0) {
        qWarning("SettingsPage: the window's \"tab\" names no tab");
        return false;
    }
    const SettingsTab tab = allSettingsTabs.at(static_cast<std::size_t>(index));
    SettingsPagesAdapter* pages = nullptr;
    SceneModel* scenery = sceneModel(view, scene, [&](SceneModel& made) {
        AppModel& model = made.model();
        model.setSettingsTab(tab);
        auto* owner = new SettingsPagesOwner;
        owner->setParent(&made);
        pages =
            new SettingsPagesAdapter(model, nullptr, owner->format, made.home(), kAppName, owner);
        pages->pageShown(qmlTab(tab));
        if (const auto agent =
                agentKindFromRawValue(window.value("connectSheet").toString().toStdString())) {
            pages->agent().openConnectSheet(qmlAgent(*agent));
            if (window.value("confirmConnect").toBool()) {
                pages->agent().confirmConnect();
            }
        }
    });
    if (scenery == nullptr) {
        return false;
    }
    QFile acknowledgements{QStringLiteral(":/Tarnel/Acknowledgements.txt")};
    (void)acknowledgements.open(QIODevice::ReadOnly);
    view.rootContext()->setContextProperty("settingsPages", pages);
    view.rootContext()->setContextProperty("sceneSettingsTab", qmlTab(tab));
    view.rootContext()->setContextProperty("sceneAcknowledgements",
                                           QString::fromUtf8(acknowledgements.readAll()));
    return true;
}

// The first-run window's steps, after the buttons the user pressed.
bool setUpFirstRun(QQuickView& view, const Scene& scene) {
    SceneModel* scenery = sceneModel(view, scene);
    if (scenery == nullptr) {
        return false;
    }
    auto* steps = new FirstRunAdapter(
        scenery->model(), kAppName, [] {}, scenery);
    for (const QJsonValue& action : windowOf(scene).value("press").toArray()) {
        steps->press(action.toString());
    }
    view.rootContext()->setContextProperty("firstRunSteps", steps);
    return true;
}

// "image://statusIcon/<idle|active>/<light|dark>/<size>": the tray mark as the tray item
// publishes it.
class StatusIconImages final : public QQuickImageProvider {
public:
    StatusIconImages() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        const QStringList parts = id.split('/');
        const int side = parts.value(2).toInt();
        if (parts.size() != 3 || side <= 0) {
            return {};
        }
        QImage image = statusIconImage(side, parts[0] == "active", parts[1] == "dark");
        if (size != nullptr) {
            *size = image.size();
        }
        return image;
    }
};

// The status item's view model as the tray item makes it.
bool setUpStatusIcon(QQuickView& view, const Scene& scene) {
    SceneModel* scenery = sceneModel(view, scene);
    if (scenery == nullptr) {
        return false;
    }
    const AppModel* model = &scenery->model();
    auto* status = new StatusItemAdapter(
        [model] {
            const ActiveSession* session = model->session();
            return StatusItemInput{session ? std::optional(*session) : std::nullopt, model->now(),
                                   model->showsRemainingTimeInMenuBar(), kAppName};
        },
        StatusItemAdapter::Actions{}, scenery);
    view.engine()->addImageProvider(QStringLiteral("statusIcon"), new StatusIconImages);
    view.rootContext()->setContextProperty("statusItem", status);
    return true;
}

} // namespace

void registerApplicationViewSetups() {
    static const bool registered = [] {
        registerViewSetup("PanelScene", setUpPanel);
        registerViewSetup("SettingsPage", setUpSettings);
        registerViewSetup("FirstRun", setUpFirstRun);
        registerViewSetup("StatusIcon", setUpStatusIcon);
        return true;
    }();
    (void)registered;
}

} // namespace tarnel
