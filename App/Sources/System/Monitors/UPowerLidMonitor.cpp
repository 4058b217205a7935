/*
 * Tracks whether the lid is closed, using UPower's GetAll, and whether an external display is
 * active, using DrmDisplays. It combines the two into one flag passed to onChange. A
 * PropertiesChanged relay rereads the lid, and screen add and remove signals reread the displays.
 * Each lid request is numbered so that only the latest answer is used.
 */
#include "System/Monitors/UPowerLidMonitor.h"

#include "System/Loop/DBusCalls.h"
#include "System/Loop/DBusSignalRelay.h"
#include "System/Loop/UPowerNames.h"

#include <QDBusArgument>
#include <QGuiApplication>
#include <QScreen>
#include <QVariantMap>

namespace tarnel {

UPowerLidMonitor::UPowerLidMonitor(QDBusConnection systemBus, DrmDisplays displays)
    : bus_(std::move(systemBus)), displays_(std::move(displays)),
      context_(std::make_unique<QObject>()) {
    relay_ = std::make_unique<DBusSignalRelay>(bus_, upower::service, upower::path,
                                               upower::propertiesInterface, "PropertiesChanged",
                                               [this](const QDBusMessage&) { readLid(); });
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        const auto screensChanged = [this] {
            refresh();
        };
        QObject::connect(application, &QGuiApplication::screenAdded, context_.get(),
                         screensChanged);
        QObject::connect(application, &QGuiApplication::screenRemoved, context_.get(),
                         screensChanged);
    }
    readLid();
}

UPowerLidMonitor::~UPowerLidMonitor() = default;

void UPowerLidMonitor::readLid() {
    // When two PropertiesChanged arrive close together, the answer to the first request carries an
    // outdated number and is dropped by the check below.
    const auto generation = ++generation_;
    callAsync(bus_,
              methodCall(upower::service, upower::path, upower::propertiesInterface, "GetAll",
                         {upower::interface}),
              context_.get(), [this, generation](DBusReply reply) {
                  if (generation != generation_) {
                      return;
                  }
                  QVariantMap properties;
                  // A failed or empty reply leaves the map empty, so the lid reads as open.
                  if (reply && !reply->isEmpty()) {
                      properties = qdbus_cast<QVariantMap>(reply->first());
                  }
                  // A lid reported closed while LidIsPresent is false still counts as open.
                  lidClosed_ = properties.value("LidIsPresent").toBool() &&
                               properties.value("LidIsClosed").toBool();
                  refresh();
              });
}

void UPowerLidMonitor::refresh() {
    // The displays matter only with the lid shut.
    const bool value = lidClosed_ && !displays_.hasExternalDisplay();
    // For example, a shut lid with an active HDMI connector gives false. Unchanged values return
    // early, so repeated signals do not reach onChange.
    if (value == closedWithoutExternalDisplay_) {
        return;
    }
    closedWithoutExternalDisplay_ = value;
    // The handler is copied before the call, so a handler that calls setOnChange does not destroy
    // the function that is running.
    if (auto handler = onChange_) {
        handler(value);
    }
}

} // namespace tarnel
