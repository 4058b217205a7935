// The floor that bench/app-idle.sh measures the application against: a bare Qt Quick tray program.
// It puts a status item on the session bus and, on each activation, shows or hides one window
// whose one glow animates its opacity while the window is shown: the window the application's
// panel opens, of its size, with a card of the panel's size and corners inside transparent margins
// where a compositor shows them, and opaque in the card's shape where none runs. Nothing else: no
// model, no views, no system services. The QML engine is made with the window, on the first
// activation, as the application makes its own on its first opening; with `--engine-ahead`, on the
// main loop's first turn, with QtQuick's types loaded. With `--software` it draws with Qt Quick's
// software renderer, as the application does; else as a bare Qt program does by default, with
// OpenGL.
//
//   bare-tray [--software] [--engine-ahead] [--margins] [--card WIDTHxHEIGHT]
//
// `--margins`: the card lies inside the transparent margins the application's panel window gives
// its shadow where a compositor runs; without, the window is the card, opaque and cut to its
// shape, as the panel's is where none runs. The card is 340 by 511 (the idle panel's) unless
// `--card` says otherwise. Both in Qt's units, which a scale multiplies.
#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QMargins>
#include <QPainterPath>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QRegion>
#include <QSGRendererInterface>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <cstring>
#include <memory>

namespace {

const char* const kWindow = R"(
import QtQuick
Window {
    id: window
    property real leftMargin: 0
    property real topMargin: 0
    property real rightMargin: 0
    property real bottomMargin: 0
    property real cardWidth: 340
    property real cardHeight: 511
    width: cardWidth + leftMargin + rightMargin
    height: cardHeight + topMargin + bottomMargin
    color: "transparent"
    flags: Qt.Tool | Qt.FramelessWindowHint | Qt.WindowStaysOnTopHint
    Rectangle {
        x: window.leftMargin
        y: window.topMargin
        width: window.cardWidth
        height: window.cardHeight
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

// The panel window's margins around its card where a compositor runs.
constexpr QMargins kPanelMargins{20, 8, 20, 36};

struct Window {
    QSize card{340, 511};
    // None: the window is the card, opaque and cut to its shape.
    QMargins margins;
};

class StatusItem : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierItem")
    Q_PROPERTY(QString Id READ id)
    Q_PROPERTY(QString Category READ category)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QString IconName READ iconName)

public:
    explicit StatusItem(Window window) : window_(window) {}

    QString id() const { return QStringLiteral("bare-tray"); }
    QString category() const { return QStringLiteral("ApplicationStatus"); }
    QString status() const { return QStringLiteral("Active"); }
    QString iconName() const { return QStringLiteral("applications-system"); }

    QQmlApplicationEngine& engine() {
        if (!engine_) {
            engine_ = std::make_unique<QQmlApplicationEngine>();
        }
        return *engine_;
    }

    // The engine, with QtQuick's types registered by loading the window's component, which is let
    // go of again.
    void prepare() {
        QQmlComponent component(&engine());
        component.setData(kWindow, QUrl());
    }

public Q_SLOTS:
    Q_SCRIPTABLE void Activate(int, int) {
        if (shown_ == nullptr) {
            QQmlComponent component(&engine());
            component.setData(kWindow, QUrl());
            shown_ = qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
                {{"cardWidth", window_.card.width()},
                 {"cardHeight", window_.card.height()},
                 {"leftMargin", window_.margins.left()},
                 {"topMargin", window_.margins.top()},
                 {"rightMargin", window_.margins.right()},
                 {"bottomMargin", window_.margins.bottom()}}));
            if (shown_ == nullptr) {
                return;
            }
            if (window_.margins.isNull()) {
                shown_->setColor(Qt::black);
                QPainterPath card;
                card.addRoundedRect(QRectF(QPointF(), QSizeF(window_.card)), 24, 24);
                shown_->setMask(QRegion(card.toFillPolygon().toPolygon(), Qt::WindingFill));
            }
        }
        if (shown_->isVisible()) {
            shown_->hide();
        } else {
            shown_->show();
            shown_->requestActivate();
        }
    }

private:
    Window window_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QQuickWindow* shown_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    bool engineAhead = false;
    Window window;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : "";
        if (std::strcmp(argument, "--software") == 0) {
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        } else if (std::strcmp(argument, "--engine-ahead") == 0) {
            engineAhead = true;
        } else if (std::strcmp(argument, "--margins") == 0) {
            window.margins = kPanelMargins;
        } else if (std::strcmp(argument, "--card") == 0) {
            const QStringList size = QString::fromUtf8(value).split(QLatin1Char('x'));
            if (size.size() == 2) {
                window.card = QSize(size[0].toInt(), size[1].toInt());
            }
            ++i;
        }
    }
    QGuiApplication application(argc, argv);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    StatusItem item(window);
    if (engineAhead) {
        QTimer::singleShot(0, &item, [&item] { item.prepare(); });
    }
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
