#include "MenuBar/DBusMenu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <utility>

namespace tarnel {

namespace {
constexpr int kRootId = 0;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.beginArray(qMetaTypeId<QDBusVariant>());
    for (const DBusMenuLayoutItem& child : item.children) {
        argument << QDBusVariant(QVariant::fromValue(child));
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.beginArray();
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        const auto nested = qvariant_cast<QDBusArgument>(child.variant());
        DBusMenuLayoutItem childItem;
        nested >> childItem;
        item.children.append(childItem);
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item) {
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

DBusMenu::DBusMenu(std::function<void(int)> trigger, QObject* parent)
    : QObject(parent), trigger_(std::move(trigger)) {
    registerTypes();
}

void DBusMenu::registerTypes() {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
}

void DBusMenu::setTitles(const QStringList& titles) {
    if (titles == titles_) {
        return;
    }
    titles_ = titles;
    ++revision_;
    emit LayoutUpdated(revision_, kRootId);
}

QVariantMap DBusMenu::entryProperties(int id) const {
    if (id == kRootId) {
        return QVariantMap{{QStringLiteral("children-display"), QStringLiteral("submenu")}};
    }
    if (id < 1 || id > titles_.size()) {
        return {};
    }
    return QVariantMap{{QStringLiteral("label"), titles_.at(id - 1)},
                       {QStringLiteral("enabled"), true},
                       {QStringLiteral("visible"), true}};
}

void DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames) {
    Q_UNUSED(propertyNames);
    DBusMenuLayoutItem layout{parentId, entryProperties(parentId), {}};
    if (parentId == kRootId && recursionDepth != 0) {
        for (int id = 1; id <= titles_.size(); ++id) {
            layout.children.append(DBusMenuLayoutItem{id, entryProperties(id), {}});
        }
    }
    if (!calledFromDBus()) {
        return;
    }
    setDelayedReply(true);
    connection().send(message().createReply(QVariantList{revision_, QVariant::fromValue(layout)}));
}

QList<DBusMenuItemProperties> DBusMenu::GetGroupProperties(const QList<int>& ids,
                                                           const QStringList& propertyNames) {
    Q_UNUSED(propertyNames);
    QList<DBusMenuItemProperties> result;
    for (const int id : ids) {
        if (id >= kRootId && id <= titles_.size()) {
            result.append(DBusMenuItemProperties{id, entryProperties(id)});
        }
    }
    return result;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    return QDBusVariant(entryProperties(id).value(name, QString{}));
}

void DBusMenu::activate(int id) {
    if (id >= 1 && id <= titles_.size() && trigger_) {
        trigger_(id - 1);
    }
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp) {
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    // Hosts also send "hovered", "opened" and "closed"; only a click acts.
    if (eventId == QLatin1String("clicked")) {
        activate(id);
    }
}

QList<int> DBusMenu::EventGroup(const QDBusArgument& events) {
    Q_UNUSED(events);
    return {};
}

bool DBusMenu::AboutToShow(int id) {
    Q_UNUSED(id);
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    Q_UNUSED(ids);
    idErrors.clear();
    return {};
}

} // namespace tarnel
