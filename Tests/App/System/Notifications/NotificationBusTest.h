// A private session bus for the tests that run the notification adapter against dbusmock's
// notification server, and the way to let the answers already on their way reach the notifier.
#pragma once

#include "PrivateBus.h"
#include "QtTestLoop.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QString>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace tarnel::test {

class NotificationBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        qtApplication();
        auto started = PrivateBus::start();
        ASSERT_TRUE(started) << started.error();
        bus = std::move(*started);
    }

    // Once a call on the notifier's own connection is answered, the answers queued before it have
    // arrived; one turn of the loop hands them to the notifier.
    void deliverQueuedAnswers() {
        connection.call(
            QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                           QStringLiteral("/org/freedesktop/Notifications"),
                                           QStringLiteral("org.freedesktop.Notifications"),
                                           QStringLiteral("GetServerInformation")));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<PrivateBus> bus;
    // The notifier's connection, once the test has made it.
    QDBusConnection connection{QString{}};
};

} // namespace tarnel::test
