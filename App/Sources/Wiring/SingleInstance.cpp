#include "Wiring/SingleInstance.h"

#include "Logging/LogCategories.h"

#include <QLocalSocket>
#include <string>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::app;
// What a second start sends the running instance; an instance of an earlier build reads either
// as the first.
constexpr char kOpenPanelRequest[] = "open-panel\n";
constexpr char kOpenPanelFromLauncherRequest[] = "open-panel-from-launcher\n";
// A running instance answers at once; a socket left by a crashed one refuses at once too.
constexpr int kInstanceConnectMilliseconds = 1000;

} // namespace

std::filesystem::path singleInstanceSocketPath(const std::filesystem::path& runtimeDirectory,
                                               std::string_view appBundleID) {
    return runtimeDirectory / (std::string(appBundleID) + ".instance");
}

bool askRunningInstance(const std::filesystem::path& socketPath, bool fromLauncher) {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socketPath.string()));
    if (!socket.waitForConnected(kInstanceConnectMilliseconds)) {
        return false;
    }
    socket.write(fromLauncher ? kOpenPanelFromLauncherRequest : kOpenPanelRequest);
    socket.waitForBytesWritten(kInstanceConnectMilliseconds);
    socket.disconnectFromServer();
    return true;
}

std::unique_ptr<QLocalServer> listenForLaterStarts(const std::filesystem::path& socketPath,
                                                   std::function<void(bool fromLauncher)> started,
                                                   Logger& logger) {
    const QString path = QString::fromStdString(socketPath.string());
    // Nobody answered on it, so what is there was left by an instance that did not quit cleanly.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path)) {
        logger.log(LogLevel::error, kLogCategory,
                   "Écoute des lancements suivants impossible : " +
                       server->errorString().toStdString());
        return server;
    }
    QLocalServer* raw = server.get();
    QObject::connect(raw, &QLocalServer::newConnection, [raw, started = std::move(started)] {
        while (QLocalSocket* socket = raw->nextPendingConnection()) {
            // The request may come in pieces: it is read once its line is whole.
            QObject::connect(socket, &QLocalSocket::readyRead, [socket, started] {
                if (!socket->canReadLine()) {
                    return;
                }
                const QByteArray line = socket->readLine();
                started(line == kOpenPanelFromLauncherRequest);
            });
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             &QLocalSocket::deleteLater);
        }
    });
    return server;
}

} // namespace tarnel
