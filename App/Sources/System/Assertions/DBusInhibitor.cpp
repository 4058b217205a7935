/*
 * Makes the desktop's D-Bus inhibitors, each of which sends one Inhibit call asynchronously and
 * turns the answer into a hold. Dropping a hold ends its inhibition: a release call for cookie and
 * portal services, or closing a descriptor for logind. Each inhibitor also watches the owner of
 * the bus name it asks and reports departures and arrivals. A holder can call forget on a hold so
 * that no release goes to a new owner. desktopInhibitors groups these into two chains, one for
 * idle suspend and one for display idle, plus a separate logind idle:sleep inhibitor on the system
 * bus.
 */
#include "System/Assertions/DBusInhibitor.h"

#include "System/Loop/DBusCalls.h"
#include "System/Loop/LogindNames.h"

#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QVariantMap>
#include <atomic>

namespace tarnel {

namespace {

// Where a cookie-based service lives and how its inhibit and release are called.
struct CookieService {
    QString service;
    QString path;
    QString interface;
    // Case differs by service: GNOME takes "Uninhibit", while the freedesktop services take
    // "UnInhibit".
    QString releaseMethod;
};

// Holds the release message built when the inhibition was granted, and sends it when the hold is
// destroyed without waiting for an answer, unless forget was called first.
class CallHold final : public InhibitionHold {
public:
    CallHold(QDBusConnection bus, QDBusMessage release)
        : bus_(std::move(bus)), release_(std::move(release)) {}
    ~CallHold() override {
        if (!forgotten_) {
            callAndForget(bus_, release_);
        }
    }
    // A cookie handed to a new owner of the name could end an inhibition someone else holds.
    void forget() override { forgotten_ = true; }

private:
    QDBusConnection bus_;
    QDBusMessage release_;
    bool forgotten_ = false;
};

// The hold for logind, where the granted file descriptor itself is the inhibition.
class DescriptorHold final : public InhibitionHold {
public:
    explicit DescriptorHold(QDBusUnixFileDescriptor descriptor)
        : descriptor_(std::move(descriptor)) {}

private:
    // Its destruction closes our copy, which ends the inhibitor.
    QDBusUnixFileDescriptor descriptor_;
};

// An inhibitor whose answer is one value turned into a hold by `hold`; it follows the owner of
// the service it asks, whose departure takes every inhibition it granted with it.
class DBusInhibitor final : public Inhibitor {
public:
    using MakeRequest = std::function<QDBusMessage()>;
    using MakeHold = std::function<Result(const QVariant& answer)>;

    // `service` is the bus name every request made by `request` goes to.
    DBusInhibitor(QDBusConnection bus, QString service, MakeRequest request, MakeHold hold)
        : bus_(std::move(bus)), request_(std::move(request)), hold_(std::move(hold)),
          service_(std::move(service)),
          watcher_(service_, bus_, QDBusServiceWatcher::WatchForOwnerChange) {}
    // For a request that never changes; the watched name is taken from the message's own service.
    DBusInhibitor(QDBusConnection bus, const QDBusMessage& request, MakeHold hold)
        : DBusInhibitor(
              std::move(bus), request.service(), [request] { return request; }, std::move(hold)) {}

    // The request is built afresh on each acquire, so each portal call gets a new token. An error
    // reply goes straight to done. On success, the reply's first value goes to hold_, and a
    // granted hold is tagged with the service name so that owner changes can be matched to it.
    void acquire(Done done) override {
        callAsyncKeepingLateAnswer(
            bus_, request_(), &context_,
            [this, done = std::move(done)](DBusReply reply) {
                if (!reply) {
                    done(std::unexpected(reply.error()));
                    return;
                }
                auto held = hold_(reply->value(0));
                if (held) {
                    (*held)->setGrantedBy(service_.toStdString());
                }
                done(std::move(held));
            },
            // Granted after we gave up on it (the service was stopped, or slow): nobody holds
            // it, so it is given back at once, or it would outlive every session.
            [hold = hold_](DBusReply reply) {
                if (reply) {
                    (void)hold(reply->value(0));
                }
            });
    }

    void followServices(std::function<void(const InhibitorServiceChange&)> onChange) override {
        // Tied to context_, so the connection ends when this inhibitor is destroyed.
        QObject::connect(&watcher_, &QDBusServiceWatcher::serviceOwnerChanged, &context_,
                         [onChange = std::move(onChange)](const QString& service,
                                                          const QString& oldOwner,
                                                          const QString& newOwner) {
                             // A name handed straight to a new owner is a departure and an
                             // arrival at once.
                             if (!oldOwner.isEmpty()) {
                                 // Example: a name moving from owner A to owner B reports false
                                 // and then true; a name appearing with no previous owner reports
                                 // only true.
                                 onChange({service.toStdString(), false});
                             }
                             if (!newOwner.isEmpty()) {
                                 onChange({service.toStdString(), true});
                             }
                         });
    }

private:
    QDBusConnection bus_;
    MakeRequest request_;
    MakeHold hold_;
    QString service_;
    QDBusServiceWatcher watcher_;
    // Declared last so it is destroyed first, which ends the connections and callbacks tied to it
    // before the watcher and hold_ go.
    QObject context_;
};

std::unique_ptr<Inhibitor> cookieInhibitor(QDBusConnection bus, const CookieService& where,
                                           const QList<QVariant>& arguments) {
    auto request = methodCall(where.service, where.path, where.interface, "Inhibit", arguments);
    // The answer is the cookie, read as an unsigned number and put into the release call; bus and
    // where are copied so the lambda keeps its own copies.
    auto hold = [bus, where](const QVariant& answer) -> Inhibitor::Result {
        const auto release = methodCall(where.service, where.path, where.interface,
                                        where.releaseMethod, {answer.toUInt()});
        return std::make_unique<CallHold>(bus, release);
    };
    return std::make_unique<DBusInhibitor>(bus, request, hold);
}

// Shared by every portal inhibitor in the process; successive calls give "tarnel0", "tarnel1" and
// so on, so no two requests share a token.
QString requestToken() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("tarnel%1").arg(counter++);
}

} // namespace

std::unique_ptr<Inhibitor> portalInhibitor(QDBusConnection sessionBus, InhibitorIdentity identity,
                                           unsigned flags) {
    const QString portal = QStringLiteral("org.freedesktop.portal.Desktop");
    auto request = [portal, identity, flags] {
        // Each request gets its own object, named by the token.
        const QVariantMap options{{"reason", identity.reason}, {"handle_token", requestToken()}};
        return methodCall(portal, "/org/freedesktop/portal/desktop",
                          "org.freedesktop.portal.Inhibit", "Inhibit", {QString(), flags, options});
    };
    auto hold = [portal, sessionBus](const QVariant& answer) -> Inhibitor::Result {
        const auto handle = answer.value<QDBusObjectPath>().path();
        // An empty path means there is no Request to close, so the inhibition is reported as
        // failed.
        if (handle.isEmpty()) {
            return std::unexpected(std::string("org.freedesktop.DBus.Error.InvalidArgs"));
        }
        return std::make_unique<CallHold>(
            sessionBus, methodCall(portal, handle, "org.freedesktop.portal.Request", "Close"));
    };
    return std::make_unique<DBusInhibitor>(sessionBus, portal, request, hold);
}

std::unique_ptr<Inhibitor> gnomeSessionInhibitor(QDBusConnection sessionBus,
                                                 InhibitorIdentity identity, unsigned flags) {
    // GNOME's Inhibit takes a window id after the application name; zero gives none.
    constexpr unsigned kNoWindow = 0;
    return cookieInhibitor(std::move(sessionBus),
                           {"org.gnome.SessionManager", "/org/gnome/SessionManager",
                            "org.gnome.SessionManager", "Uninhibit"},
                           {identity.appName, kNoWindow, identity.reason, flags});
}

std::unique_ptr<Inhibitor> powerManagementInhibitor(QDBusConnection sessionBus,
                                                    InhibitorIdentity identity) {
    return cookieInhibitor(std::move(sessionBus),
                           {"org.freedesktop.PowerManagement",
                            "/org/freedesktop/PowerManagement/Inhibit",
                            "org.freedesktop.PowerManagement.Inhibit", "UnInhibit"},
                           {identity.appName, identity.reason});
}

std::unique_ptr<Inhibitor> screenSaverInhibitor(QDBusConnection sessionBus,
                                                InhibitorIdentity identity) {
    return cookieInhibitor(std::move(sessionBus),
                           {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                            "org.freedesktop.ScreenSaver", "UnInhibit"},
                           {identity.appName, identity.reason});
}

std::unique_ptr<Inhibitor> logindInhibitor(QDBusConnection systemBus, InhibitorIdentity identity,
                                           QString what) {
    // logind answers "block" inhibits with a file descriptor, and the inhibition lasts while that
    // descriptor stays open.
    auto request = methodCall(logind::service, logind::path, logind::interface, "Inhibit",
                              {what, identity.appName, identity.reason, QStringLiteral("block")});
    auto hold = [](const QVariant& answer) -> Inhibitor::Result {
        auto descriptor = answer.value<QDBusUnixFileDescriptor>();
        // A reply without a usable descriptor is reported as failed rather than turned into a
        // hold.
        if (!descriptor.isValid()) {
            return std::unexpected(std::string("org.freedesktop.DBus.Error.InvalidArgs"));
        }
        return std::make_unique<DescriptorHold>(std::move(descriptor));
    };
    return std::make_unique<DBusInhibitor>(std::move(systemBus), request, hold);
}

PowerAssertionController::Parts desktopInhibitors(const QDBusConnection& sessionBus,
                                                  const QDBusConnection& systemBus,
                                                  const InhibitorIdentity& identity) {
    std::vector<std::unique_ptr<Inhibitor>> idleSuspend;
    // Each chain lists the portal first, then the desktop-specific services.
    idleSuspend.push_back(portalInhibitor(sessionBus, identity, inhibitFlags::suspend));
    idleSuspend.push_back(gnomeSessionInhibitor(sessionBus, identity, inhibitFlags::suspend));
    idleSuspend.push_back(powerManagementInhibitor(sessionBus, identity));
    std::vector<std::unique_ptr<Inhibitor>> displayIdle;
    displayIdle.push_back(portalInhibitor(sessionBus, identity, inhibitFlags::idle));
    displayIdle.push_back(screenSaverInhibitor(sessionBus, identity));
    // The logind inhibitor uses the system bus and is kept apart from the two session-bus chains.
    return {.idleSuspend = std::make_unique<InhibitorChain>(std::move(idleSuspend)),
            .logindIdleSleep = logindInhibitor(systemBus, identity, QStringLiteral("idle:sleep")),
            .displayIdle = std::make_unique<InhibitorChain>(std::move(displayIdle))};
}

} // namespace tarnel
