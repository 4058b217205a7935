/*
 * Logs, at error level, each bus that is not connected and each expected service that has no
 * owner. Service checks ask the bus daemon's NameHasOwner through an asynchronous call with qApp
 * passed as the context, and a failed or empty reply counts as absent.
 */
#include "Wiring/MissingServices.h"

#include "Logging/LogCategories.h"
#include "System/Loop/DBusCalls.h"

#include <QCoreApplication>
#include <string>

namespace tarnel {

namespace {

constexpr std::string_view kLogCategory = log_category::app;

void reportIfMissing(const QDBusConnection& bus, const char* service, const char* consequence,
                     std::shared_ptr<Logger> logger) {
    callAsync(bus,
              methodCall(QStringLiteral("org.freedesktop.DBus"),
                         QStringLiteral("/org/freedesktop/DBus"),
                         QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"),
                         {QString::fromUtf8(service)}),
              qApp, [service, consequence, logger = std::move(logger)](const DBusReply& reply) {
                  // A call error, an empty argument list or a false first argument all log the
                  // service as absent.
                  if (!reply || reply->isEmpty() || !reply->front().toBool()) {
                      logger->log(LogLevel::error, kLogCategory,
                                  std::string("Service absent (") + service + ") : " + consequence);
                  }
              });
}

} // namespace

void reportUnconnectedBuses(const BusConnections& buses, Logger& logger) {
    if (!buses.session.isConnected()) {
        logger.log(LogLevel::error, kLogCategory,
                   "Pas de bus de session : inhibitions indisponibles");
    }
    if (!buses.system.isConnected()) {
        logger.log(LogLevel::error, kLogCategory,
                   "Pas de bus système : logind et UPower indisponibles");
    }
}

void reportMissingServices(const QDBusConnection& sessionBus, const QDBusConnection& systemBus,
                           const std::shared_ptr<Logger>& logger) {
    // Service names and consequences are captured as raw pointers; every caller passes string
    // literals, which outlive any reply.
    reportIfMissing(sessionBus, "org.kde.StatusNotifierWatcher",
                    "pas de zone de notification, l'icône attend qu'elle démarre", logger);
    reportIfMissing(sessionBus, "org.freedesktop.Notifications", "notifications non affichées",
                    logger);
    reportIfMissing(systemBus, "org.freedesktop.login1",
                    "ni verrou de veille ni mise en veille par logind", logger);
    reportIfMissing(systemBus, "org.freedesktop.UPower",
                    "état de l'alimentation et du capot inconnu", logger);
}

} // namespace tarnel
