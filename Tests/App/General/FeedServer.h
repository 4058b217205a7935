// A small HTTP server on the loopback address that serves update feeds by path, for the update
// tests: each path answers a fixed status and body; a path it does not know answers 404, and the
// path "/slow" never answers at all. It runs on the test's Qt loop.
#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <string>

namespace tarnel::test {

class FeedServer {
public:
    struct Response {
        int status = 200;
        std::string body;
        // Sent as Location for a redirect status.
        std::string location;
    };

    FeedServer() {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
    }

    void serve(const std::string& path, Response response) {
        responses_[path] = std::move(response);
    }

    std::string address(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

    int requests = 0;

private:
    void accept() {
        while (auto* socket = server_.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket,
                             [this, socket] { answer(*socket); });
        }
    }

    void answer(QTcpSocket& socket) {
        buffers_[&socket] += socket.readAll();
        const auto& request = buffers_[&socket];
        if (!request.contains("\r\n\r\n")) {
            return;
        }
        ++requests;
        const auto path = request.split(' ').value(1).toStdString();
        buffers_.erase(&socket);
        if (path == "/slow") {
            return;
        }
        const auto found = responses_.find(path);
        const Response response = found != responses_.end() ? found->second : Response{404, "", ""};
        std::string head = "HTTP/1.1 " + std::to_string(response.status) + " Status\r\n" +
                           "Content-Length: " + std::to_string(response.body.size()) + "\r\n" +
                           "Content-Type: application/rss+xml\r\nConnection: close\r\n";
        if (!response.location.empty()) {
            head += "Location: " + response.location + "\r\n";
        }
        socket.write(QByteArray::fromStdString(head + "\r\n" + response.body));
        socket.disconnectFromHost();
    }

    QTcpServer server_;
    std::map<std::string, Response> responses_;
    std::map<QTcpSocket*, QByteArray> buffers_;
};

} // namespace tarnel::test
