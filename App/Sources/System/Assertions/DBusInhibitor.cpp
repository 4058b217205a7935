#include "System/Assertions/DBusInhibitor.h"

#include "System/Loop/DBusCalls.h"
#include "System/Loop/DBusSignalRelay.h"
#include "System/Loop/LogindNames.h"

#include <QDBusObjectPath>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QTimer>
#include <QVariantMap>
#include <atomic>
#include <map>

namespace tarnel {

namespace {

// Where a cookie-based service lives and how its inhibit and release are called.
struct CookieService {
    QString service;
    QString path;
    QString interface;
    QString releaseMethod;
};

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

class DescriptorHold final : public InhibitionHold {
public:
    explicit DescriptorHold(QDBusUnixFileDescriptor descriptor)
        : descriptor_(std::move(descriptor)) {}

private:
    // Its destruction closes our copy, which ends the inhibitor.
    QDBusUnixFileDescriptor descriptor_;
};

// Hands `onChange` each departure and arrival of the owner of the name `watcher` follows, for as
// long as `context` lives.
void followOwner(QDBusServiceWatcher& watcher, const QObject& context,
                 std::function<void(const InhibitorServiceChange&)> onChange) {
    QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &context,
                     [onChange = std::move(onChange)](
                         const QString& service, const QString& oldOwner, const QString& newOwner) {
                         // A name handed straight to a new owner is a departure and an arrival
                         // at once.
                         if (!oldOwner.isEmpty()) {
                             onChange({service.toStdString(), false});
                         }
                         if (!newOwner.isEmpty()) {
                             onChange({service.toStdString(), true});
                         }
                     });
}

// An inhibitor whose answer is one value turned into a hold by `hold`; it follows the owner of
// the service it asks, whose departure takes every inhibition it granted with it.
class DBusInhibitor final : public Inhibitor {
public:
    using MakeHold = std::function<Result(const QVariant& answer)>;

    DBusInhibitor(QDBusConnection bus, QDBusMessage request, MakeHold hold)
        : bus_(std::move(bus)), request_(std::move(request)), hold_(std::move(hold)),
          service_(request_.service()),
          watcher_(service_, bus_, QDBusServiceWatcher::WatchForOwnerChange) {}

    void acquire(Done done) override {
        callAsyncKeepingLateAnswer(
            bus_, request_, &context_,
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
        followOwner(watcher_, context_, std::move(onChange));
    }

private:
    QDBusConnection bus_;
    QDBusMessage request_;
    MakeHold hold_;
    QString service_;
    QDBusServiceWatcher watcher_;
    QObject context_;
};

std::unique_ptr<Inhibitor> cookieInhibitor(QDBusConnection bus, const CookieService& where,
                                           const QList<QVariant>& arguments) {
    auto request = methodCall(where.service, where.path, where.interface, "Inhibit", arguments);
    auto hold = [bus, where](const QVariant& answer) -> Inhibitor::Result {
        const auto release = methodCall(where.service, where.path, where.interface,
                                        where.releaseMethod, {answer.toUInt()});
        return std::make_unique<CallHold>(bus, release);
    };
    return std::make_unique<DBusInhibitor>(bus, request, hold);
}

QString requestToken() {
    static std::atomic<unsigned> counter{0};
    return QStringLiteral("tarnel%1").arg(counter++);
}

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");

// The portal answers Inhibit with a request object at once, and tells in the request's Response
// signal what became of it: 0 granted, 1 cancelled, 2 failed (a backend that cannot hold what was
// asked). Only a 0 is a hold. The Response may come before the call's answer, so those that come
// while a request is under way are kept until its answer names them.
class PortalInhibitor final : public Inhibitor {
public:
    PortalInhibitor(QDBusConnection bus, InhibitorIdentity identity, unsigned flags)
        : bus_(std::move(bus)), identity_(std::move(identity)), flags_(flags),
          watcher_(kPortal, bus_, QDBusServiceWatcher::WatchForOwnerChange),
          responses_(bus_, kPortal, QString(), kPortalRequest, QStringLiteral("Response"),
                     [this](const QDBusMessage& signal) { responded(signal); }) {}

    void acquire(Done done) override {
        ++asking_;
        // Each request gets its own object, named by the token.
        const QVariantMap options{{"reason", identity_.reason}, {"handle_token", requestToken()}};
        callAsyncKeepingLateAnswer(
            bus_,
            methodCall(kPortal, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Inhibit",
                       "Inhibit", {QString(), flags_, options}),
            &context_,
            [this, done = std::move(done)](DBusReply reply) mutable {
                answered(std::move(reply), std::move(done));
            },
            // Granted after we gave up on it: nobody holds it, so it is given back at once.
            [this](DBusReply reply) {
                if (reply) {
                    callAndForget(bus_, close(handleOf(*reply)));
                }
            });
    }

    void followServices(std::function<void(const InhibitorServiceChange&)> onChange) override {
        followOwner(watcher_, context_, std::move(onChange));
    }

private:
    static QString handleOf(const QList<QVariant>& reply) {
        return reply.value(0).value<QDBusObjectPath>().path();
    }
    static QDBusMessage close(const QString& handle) {
        return methodCall(kPortal, handle, kPortalRequest, "Close");
    }

    void answered(DBusReply reply, Done done) {
        --asking_;
        const QString handle = reply ? handleOf(*reply) : QString();
        if (!reply) {
            done(std::unexpected(reply.error()));
        } else if (handle.isEmpty()) {
            done(std::unexpected(std::string("org.freedesktop.DBus.Error.InvalidArgs")));
        } else if (const auto early = early_.find(handle); early != early_.end()) {
            const unsigned response = early->second;
            early_.erase(early);
            settle(handle, response, std::move(done));
        } else {
            awaitResponse(handle, std::move(done));
        }
        if (asking_ == 0) {
            early_.clear();
        }
    }

    void awaitResponse(const QString& handle, Done done) {
        auto* giveUp = new QTimer(&context_);
        giveUp->setSingleShot(true);
        QObject::connect(giveUp, &QTimer::timeout, &context_, [this, handle] {
            const auto waiting = waiting_.find(handle);
            if (waiting == waiting_.end()) {
                return;
            }
            auto done = std::move(waiting->second.done);
            waiting->second.giveUp->deleteLater();
            waiting_.erase(waiting);
            // A grant that comes later would be nobody's.
            callAndForget(bus_, close(handle));
            done(std::unexpected(std::string("org.freedesktop.DBus.Error.NoReply")));
        });
        giveUp->start(kDBusCallTimeout);
        waiting_[handle] = {std::move(done), giveUp};
    }

    void responded(const QDBusMessage& signal) {
        const QString handle = signal.path();
        const unsigned response = signal.arguments().value(0).toUInt();
        if (const auto waiting = waiting_.find(handle); waiting != waiting_.end()) {
            auto done = std::move(waiting->second.done);
            waiting->second.giveUp->deleteLater();
            waiting_.erase(waiting);
            settle(handle, response, std::move(done));
        } else if (asking_ > 0) {
            early_[handle] = response;
        }
    }

    void settle(const QString& handle, unsigned response, Done done) {
        constexpr unsigned kGranted = 0;
        constexpr unsigned kCancelled = 1;
        if (response != kGranted) {
            // The portal has dropped a request it did not grant: there is nothing to close.
            done(std::unexpected(std::string(response == kCancelled
                                                 ? "org.freedesktop.portal.Error.Cancelled"
                                                 : "org.freedesktop.portal.Error.Failed")));
            return;
        }
        auto hold = std::make_unique<CallHold>(bus_, close(handle));
        hold->setGrantedBy(kPortal.toStdString());
        done(std::move(hold));
    }

    struct Waiting {
        Done done;
        QTimer* giveUp = nullptr;
    };

    QDBusConnection bus_;
    InhibitorIdentity identity_;
    unsigned flags_;
    QDBusServiceWatcher watcher_;
    QObject context_;
    DBusSignalRelay responses_;
    // Requests sent whose answer has not come.
    int asking_ = 0;
    std::map<QString, unsigned> early_;
    std::map<QString, Waiting> waiting_;
};

} // namespace

std::unique_ptr<Inhibitor> portalInhibitor(QDBusConnection sessionBus, InhibitorIdentity identity,
                                           unsigned flags) {
    return std::make_unique<PortalInhibitor>(std::move(sessionBus), std::move(identity), flags);
}

std::unique_ptr<Inhibitor> gnomeSessionInhibitor(QDBusConnection sessionBus,
                                                 InhibitorIdentity identity, unsigned flags) {
    constexpr unsigned kNoWindow = 0;
    return cookieInhibitor(std::move(sessionBus),
                           {"org.gnome.SessionManager", "/org/gnome/SessionManager",
                            "org.gnome.SessionManager", "Uninhibit"},
                           {identity.appId, kNoWindow, identity.reason, flags});
}

std::unique_ptr<Inhibitor> powerManagementInhibitor(QDBusConnection sessionBus,
                                                    InhibitorIdentity identity) {
    return cookieInhibitor(std::move(sessionBus),
                           {"org.freedesktop.PowerManagement",
                            "/org/freedesktop/PowerManagement/Inhibit",
                            "org.freedesktop.PowerManagement.Inhibit", "UnInhibit"},
                           {identity.appId, identity.reason});
}

std::unique_ptr<Inhibitor> screenSaverInhibitor(QDBusConnection sessionBus,
                                                InhibitorIdentity identity) {
    return cookieInhibitor(std::move(sessionBus),
                           {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                            "org.freedesktop.ScreenSaver", "UnInhibit"},
                           {identity.appId, identity.reason});
}

std::unique_ptr<Inhibitor> logindInhibitor(QDBusConnection systemBus, InhibitorIdentity identity,
                                           QString what) {
    auto request = methodCall(logind::service, logind::path, logind::interface, "Inhibit",
                              {what, identity.appName, identity.reason, QStringLiteral("block")});
    auto hold = [](const QVariant& answer) -> Inhibitor::Result {
        auto descriptor = answer.value<QDBusUnixFileDescriptor>();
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
    idleSuspend.push_back(gnomeSessionInhibitor(sessionBus, identity, inhibitFlags::suspend));
    idleSuspend.push_back(powerManagementInhibitor(sessionBus, identity));
    idleSuspend.push_back(portalInhibitor(sessionBus, identity, inhibitFlags::suspend));
    std::vector<std::unique_ptr<Inhibitor>> displayIdle;
    displayIdle.push_back(gnomeSessionInhibitor(sessionBus, identity, inhibitFlags::idle));
    displayIdle.push_back(screenSaverInhibitor(sessionBus, identity));
    displayIdle.push_back(portalInhibitor(sessionBus, identity, inhibitFlags::idle));
    return {.idleSuspend = std::make_unique<InhibitorChain>(std::move(idleSuspend)),
            .logindIdleSleep = logindInhibitor(systemBus, identity, QStringLiteral("idle:sleep")),
            .displayIdle = std::make_unique<InhibitorChain>(std::move(displayIdle))};
}

} // namespace tarnel
