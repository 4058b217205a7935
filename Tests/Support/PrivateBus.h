// A private "system" and "session" D-Bus for one test, with dbusmock services on them, so that
// tests never touch the machine's buses. Everything it starts dies with it.
//
// QDBusConnection::systemBus() and sessionBus() connect once per process and keep that address for
// good, so code under test never uses them: it takes a QDBusConnection, and a test hands it
// `connect(BusKind::system)`, a fresh connection (QDBusConnection::connectToBus with a unique name)
// to this test's private bus. The bus addresses are also exported as DBUS_SYSTEM_BUS_ADDRESS and
// DBUS_SESSION_BUS_ADDRESS while the bus lives, for child processes a test starts.
//
//     auto bus = PrivateBus::start();
//     ASSERT_TRUE(bus) << bus.error();
//     auto upower = (*bus)->startMock(MockSpec::upower());
//     ASSERT_TRUE(upower) << upower.error();
//     (*upower)->setProperty("org.freedesktop.UPower", "OnBattery", true);
//     QDBusConnection connection = (*bus)->connect(BusKind::system);
#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace tarnel::test {

enum class BusKind { system, session };

// What to start: a dbusmock template, or an ad-hoc object with a name, a path and an interface.
struct MockSpec {
    BusKind bus;
    QString busName;
    QString objectPath;
    QString interface;
    // Empty for an ad-hoc object.
    QString templateName;
    // JSON object text given to the template.
    QString parametersJSON;

    static MockSpec upower(QString parametersJSON = {});
    static MockSpec logind(QString parametersJSON = {});
    static MockSpec notificationDaemon(QString parametersJSON = {});
    static MockSpec polkitd(QString parametersJSON = {});
    static MockSpec adHoc(BusKind bus, QString busName, QString objectPath, QString interface);
};

// A method of an object that AddObject creates; `code` as for `DBusMock::addMethod`.
struct MockMethod {
    QString name;
    QString inSignature;
    QString outSignature;
    QString code;
};

QDBusArgument& operator<<(QDBusArgument& argument, const MockMethod& method);
const QDBusArgument& operator>>(const QDBusArgument& argument, MockMethod& method);

// One call a mock recorded.
struct MockCall {
    quint64 timestamp;
    QString method;
    QVariantList args;
};

using MockResult = std::expected<QVariantList, std::string>;

// A running dbusmock process and its org.freedesktop.DBus.Mock interface. Each call blocks until
// the mock answered, so the mock's state is settled when it returns.
class DBusMock {
public:
    DBusMock(MockSpec spec, QDBusConnection control, pid_t pid, std::filesystem::path logFile);
    ~DBusMock();
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    const MockSpec& spec() const { return spec_; }
    pid_t pid() const { return pid_; }
    // What the mock printed, for failure messages.
    std::string log() const;

    // `code` is Python run by the mock; it sets `ret` for the answer (see dbusmock's AddMethod).
    MockResult addMethod(const QString& interface, const QString& name, const QString& inSignature,
                         const QString& outSignature, const QString& code,
                         const QString& path = {});
    MockResult addProperty(const QString& interface, const QString& name, const QVariant& value,
                           const QString& path = {});
    // Through org.freedesktop.DBus.Properties.Set, which also emits PropertiesChanged.
    MockResult setProperty(const QString& interface, const QString& name, const QVariant& value,
                           const QString& path = {});
    MockResult updateProperties(const QString& interface, const QVariantMap& properties,
                                const QString& path = {});
    std::expected<QVariant, std::string> property(const QString& interface, const QString& name,
                                                  const QString& path = {});
    MockResult emitSignal(const QString& interface, const QString& name, const QString& signature,
                          const QVariantList& args, const QString& path = {});
    MockResult addObject(const QString& path, const QString& interface,
                         const QVariantMap& properties, const QList<MockMethod>& methods = {});
    std::expected<std::vector<MockCall>, std::string> calls(const QString& path = {});
    std::expected<std::vector<MockCall>, std::string> methodCalls(const QString& method,
                                                                  const QString& path = {});
    MockResult clearCalls(const QString& path = {});

    // Any method on the mock's name; `path` empty means its main object.
    MockResult call(const QString& interface, const QString& method, const QVariantList& args,
                    const QString& path = {});

    // Ends the mock at once, as a crash would.
    void kill();
    // Stops the mock's process until `resume`, as a service that hangs: calls to it wait on the
    // bus unanswered, and are answered in order once it runs again. A stalled mock is resumed
    // before it is ended.
    void stall();
    void resume();
    // The process already ended and was reaped.
    void forgetProcess() { pid_ = -1; }

private:
    QString pathOr(const QString& path) const { return path.isEmpty() ? spec_.objectPath : path; }

    MockSpec spec_;
    QDBusConnection control_;
    pid_t pid_;
    bool stalled_ = false;
    std::filesystem::path logFile_;
};

class PrivateBus {
public:
    static std::expected<std::unique_ptr<PrivateBus>, std::string> start();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    QString address(BusKind bus) const;
    // A fresh connection to the private bus, closed when the bus stops.
    QDBusConnection connect(BusKind bus);
    // The harness's own connection, for checking names on the bus.
    QDBusConnection control(BusKind bus) const;
    // Starts the mock and waits until its name is on the bus. The mock lives until the bus stops.
    std::expected<DBusMock*, std::string> startMock(const MockSpec& spec);
    // Temporary folder that the bus owns; HOME and XDG_* of the mocks point inside it.
    const std::filesystem::path& folder() const { return folder_; }
    bool hasOwner(BusKind bus, const QString& name) const;

private:
    struct Daemon {
        pid_t pid = -1;
        QString address;
        QString controlName;
    };

    PrivateBus() = default;
    std::expected<void, std::string> startDaemon(BusKind bus);
    std::vector<std::string> childEnvironment() const;
    Daemon& daemon(BusKind bus) { return bus == BusKind::system ? system_ : session_; }
    const Daemon& daemon(BusKind bus) const { return bus == BusKind::system ? system_ : session_; }

    std::filesystem::path folder_;
    Daemon system_;
    Daemon session_;
    std::vector<std::unique_ptr<DBusMock>> mocks_;
    std::vector<QString> connectionNames_;
    std::optional<std::string> savedSystemAddress_;
    std::optional<std::string> savedSessionAddress_;
};

} // namespace tarnel::test

Q_DECLARE_METATYPE(tarnel::test::MockMethod)
