// The floor that bench/app-idle.sh measures the application against: a bare Qt Quick tray program.
// It puts a status item on the session bus and, on each activation, shows or hides one translucent
// window of the panel's size, made on the first activation, whose one glow animates its opacity
// while the window is shown. Nothing else: no model, no views, no system services. With
// `--software` it draws with Qt Quick's software renderer, as the application does; else as a bare
// Qt program does by default, with OpenGL.
#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstring>
#include <memory>

namespace {

const char* const kWindow = R"(
import QtQuick
Window {
    id: window
    width: 340
    height: 460
    color: "transparent"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    Rectangle {
        anchors.fill: parent
        radius: 24
        color: "#1c1b19"
        clip: true
        Rectangle {
            x: parent.width - 180
            y: -110
            width: 220
            height: 220
            radius: 110
            color: "#f5f0e6"
            SequentialAnimation on opacity {
                running: window.visible
                loops: Animation.Infinite
                NumberAnimation { from: 0.06; to: 0.1; duration: 1600; easing.type: Easing.InOutSine }
                NumberAnimation { from: 0.1; to: 0.06; duration: 1600; easing.type: Easing.InOutSine }
            }
        }
    }
}
)";

class StatusItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString IconName READ iconName)

public:
    QString id() const { return QStringLiteral("bare-tray"); }
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString status() const { return QStringLiteral("Active"); }
    QString iconName() const { return QStringLiteral("applications-system"); }

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(int, int) {
        if (!engine_) {
            engine_ = std::make_unique<QQmlApplicationEngine>();
            engine_->loadData(kWindow);
            window_ = qobject_cast<QQuickWindow*>(engine_->rootObjects().value(0));
        }
        if (window_ == nullptr) {
            return;
        }
        if (window_->isVisible()) {
            window_->hide();
        } else {
            window_->show();
            window_->requestActivate();
        }
    }

private:
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* window_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--software") == 0) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    StatusItem item;
    QDBusConnection bus = QDBusConnection::sessionBus();
    const QString service =
        QStringLiteral("org.kde.StatusNotifierItem-%1-1").arg(QCoreApplication::applicationPid());
    bus.registerService(service);
    bus.registerObject(QStringLiteral("/StatusNotifierItem"), &item,
                       QDBusConnection::ExportScriptableSlots |
                           QDBusConnection::ExportAllProperties);
    QDBusInterface watcher(QStringLiteral("org.kde.StatusNotifierWatcher"),
                           QStringLiteral("/StatusNotifierWatcher"),
                           QStringLiteral("org.kde.StatusNotifierWatcher"), bus);
    watcher.call(QStringLiteral("RegisterStatusNotifierItem"), service);
    return QGuiApplication::exec();
}

#include "main.moc"
