/*
 * Reads what the dbusmock services recorded into typed values. Inhibitors come from calling
 * logind's ListInhibitors live and walking its array of structures. Notifications come from the
 * Notify and CloseNotification calls that the mock reports through `methodCalls`, with each
 * positional argument mapped to a field. The helpers that do not return `std::expected` turn a
 * failed mock call into an empty list, so a test cannot tell "could not ask" from "nothing
 * recorded".
 */
#include "MockedServices.h"

#include <QDBusArgument>

namespace tarnel::test {

namespace {

// A mock's recorded argument of an array or dictionary type comes as the D-Bus argument itself.
QStringList stringList(const QVariant& value) {
    // Streaming the D-Bus argument into a QStringList demarshals the array; a plain variant list
    // falls through to `toStringList`.
    if (value.canConvert<QDBusArgument>()) {
        QStringList list;
        value.value<QDBusArgument>() >> list;
        return list;
    }
    return value.toStringList();
}

QVariantMap variantMap(const QVariant& value) {
    QVariantMap map;
    // There is no fallback here: a value that is not a D-Bus argument yields an empty map.
    if (value.canConvert<QDBusArgument>()) {
        value.value<QDBusArgument>() >> map;
    }
    return map;
}

// A failed GetMethodCalls gives an empty list, the same as no calls.
std::vector<MockCall> callsOf(DBusMock& mock, const QString& method) {
    return mock.methodCalls(method).value_or(std::vector<MockCall>{});
}

} // namespace

std::expected<std::vector<LogindInhibitor>, std::string> listLogindInhibitors(DBusMock& logind) {
    auto list = logind.call("org.freedesktop.login1.Manager", "ListInhibitors", {});
    if (!list) {
        return std::unexpected(list.error());
    }
    if (list->isEmpty()) {
        return std::unexpected(std::string("ListInhibitors answered nothing"));
    }
    std::vector<LogindInhibitor> found;
    // The single reply argument is the array; each element holds four strings, then the uid and
    // pid, which are read only to move past them.
    const auto argument = list->first().value<QDBusArgument>();
    argument.beginArray();
    while (!argument.atEnd()) {
        LogindInhibitor entry;
        uint uid = 0;
        uint pid = 0;
        argument.beginStructure();
        argument >> entry.what >> entry.who >> entry.why >> entry.mode >> uid >> pid;
        argument.endStructure();
        found.push_back(entry);
    }
    argument.endArray();
    return found;
}

std::vector<LogindInhibitor> logindInhibitors(DBusMock& logind) {
    return listLogindInhibitors(logind).value_or(std::vector<LogindInhibitor>{});
}

std::vector<MockNotification> notificationsSent(DBusMock& daemon) {
    std::vector<MockNotification> sent;
    for (const auto& call : callsOf(daemon, QStringLiteral("Notify"))) {
        // `value(i)` gives an empty QVariant for a missing argument, so a short call leaves those
        // fields empty or zero.
        sent.push_back({.appName = call.args.value(0).toString(),
                        .replaces = call.args.value(1).toUInt(),
                        .appIcon = call.args.value(2).toString(),
                        .title = call.args.value(3).toString(),
                        .body = call.args.value(4).toString(),
                        .actions = stringList(call.args.value(5)),
                        .hints = variantMap(call.args.value(6))});
    }
    return sent;
}

std::vector<uint> notificationsClosed(DBusMock& daemon) {
    std::vector<uint> ids;
    for (const auto& call : callsOf(daemon, QStringLiteral("CloseNotification"))) {
        ids.push_back(call.args.value(0).toUInt());
    }
    return ids;
}

// A failed query counts as zero calls.
std::size_t callCount(DBusMock& mock, const QString& method, const QString& path) {
    return mock.methodCalls(method, path).value_or(std::vector<MockCall>{}).size();
}

} // namespace tarnel::test
