/*
 * Serves a flat menu over D-Bus in the dbusmenu form: id 0 is the root and entries_ item n-1 has
 * id n. setEntries replaces the list and raises the revision announced in LayoutUpdated.
 * GetLayout, GetGroupProperties and GetProperty build properties through entryProperties, while
 * Event and EventGroup route clicks to trigger_ and the root's opening to opened_. The streaming
 * operators let Qt D-Bus carry the menu's structs once registerTypes, called by the constructor,
 * has registered them. Unknown ids get an InvalidArgs error when the call came over D-Bus.
 */
#include "MenuBar/DBusMenu.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <utility>

namespace tarnel {

namespace {

constexpr int kRootId = 0;

// In dbusmenu labels an underscore marks the mnemonic; a literal one is doubled.
QString menuLabel(QString label) {
    // "Save_As" becomes "Save__As", which the host shows as "Save_As" with no mnemonic.
    return label.replace(QLatin1Char('_'), QStringLiteral("__"));
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item) {
    argument.beginStructure();
    argument << item.id << item.properties;
    // Children go out as an array of variants, and each child is written through this same
    // operator recursively.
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
    // Cleared so that decoding into a reused item does not append to old children.
    item.children.clear();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A nested child arrives as a QDBusArgument inside the variant and is decoded by this
        // operator recursively.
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

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemPropertyNames& item) {
    argument.beginStructure();
    argument << item.id << item.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemPropertyNames& item) {
    argument.beginStructure();
    argument >> item.id >> item.names;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event) {
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event) {
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

DBusMenu::DBusMenu(std::function<void(int)> trigger, std::function<void()> opened, QObject* parent)
    : QObject(parent), trigger_(std::move(trigger)), opened_(std::move(opened)) {
    registerTypes();
}

void DBusMenu::registerTypes() {
    qDBusRegisterMetaType<DBusMenuLayoutItem>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
    qDBusRegisterMetaType<DBusMenuItemPropertyNames>();
    qDBusRegisterMetaType<QList<DBusMenuItemPropertyNames>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
    qDBusRegisterMetaType<QList<QStringList>>();
}

void DBusMenu::setEntries(const QList<DBusMenuEntry>& entries) {
    // An unchanged list raises no revision and sends no signal, so hosts do not refetch.
    if (entries == entries_) {
        return;
    }
    entries_ = entries;
    // The revision only grows; GetLayout returns it so hosts can match the layout to the signal.
    ++revision_;
    emit LayoutUpdated(revision_, kRootId);
}

bool DBusMenu::isKnown(int id) const {
    // With 3 entries, ids 0 to 3 are known and 4 is not.
    return id >= kRootId && id <= entries_.size();
}

QVariantMap DBusMenu::entryProperties(int id, const QStringList& names) const {
    QVariantMap properties;
    if (id == kRootId) {
        // The root carries only this property, which tells hosts it has children.
        properties.insert(QStringLiteral("children-display"), QStringLiteral("submenu"));
    } else if (isKnown(id)) {
        // Entry ids start at 1, so id 1 maps to index 0.
        const DBusMenuEntry& entry = entries_.at(id - 1);
        properties = QVariantMap{{QStringLiteral("label"), menuLabel(entry.label)},
                                 {QStringLiteral("enabled"), true},
                                 {QStringLiteral("visible"), true}};
        if (!entry.shortcutKey.isEmpty()) {
            // A shortcut is a list of key combinations, each a list of key names; key "Q" gives
            // [["Control", "Q"]].
            properties.insert(QStringLiteral("shortcut"),
                              QVariant::fromValue(QList<QStringList>{
                                  {QStringLiteral("Control"), entry.shortcutKey}}));
        }
    }
    // An empty list asks for every property.
    if (!names.isEmpty()) {
        for (auto it = properties.begin(); it != properties.end();) {
            // erase returns the following iterator, so each turn either advances or removes.
            it = names.contains(it.key()) ? std::next(it) : properties.erase(it);
        }
    }
    return properties;
}

void DBusMenu::refuseUnknown(int id) {
    // Direct C++ calls get no error, only the caller's early return.
    if (calledFromDBus()) {
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item with id %1").arg(id));
    }
}

void DBusMenu::GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames) {
    if (!isKnown(parentId)) {
        refuseUnknown(parentId);
        return;
    }
    DBusMenuLayoutItem layout{parentId, entryProperties(parentId, propertyNames), {}};
    // Entries have no submenus: any depth but 0 (none) reaches them all.
    if (parentId == kRootId && recursionDepth != 0) {
        for (int id = 1; id <= entries_.size(); ++id) {
            layout.children.append(DBusMenuLayoutItem{id, entryProperties(id, propertyNames), {}});
        }
    }
    // A direct call computes the layout but has no one to reply to.
    if (!calledFromDBus()) {
        return;
    }
    // The method returns void, so the two results, revision then layout, are sent by hand. The
    // delayed-reply flag stops Qt from sending its own empty reply.
    setDelayedReply(true);
    connection().send(message().createReply(QVariantList{revision_, QVariant::fromValue(layout)}));
}

QList<DBusMenuItemProperties> DBusMenu::GetGroupProperties(const QList<int>& ids,
                                                           const QStringList& propertyNames) {
    QList<DBusMenuItemProperties> result;
    // An empty list asks for every item.
    if (ids.isEmpty()) {
        // Starts at the root, so the root is included.
        for (int id = kRootId; id <= entries_.size(); ++id) {
            result.append(DBusMenuItemProperties{id, entryProperties(id, propertyNames)});
        }
        return result;
    }
    // Unknown ids are skipped without an error.
    for (const int id : ids) {
        if (isKnown(id)) {
            result.append(DBusMenuItemProperties{id, entryProperties(id, propertyNames)});
        }
    }
    return result;
}

QDBusVariant DBusMenu::GetProperty(int id, const QString& name) {
    // For an unknown id entryProperties returns an empty map, so both tests below refuse it.
    const QVariantMap properties = entryProperties(id);
    if (!isKnown(id) || !properties.contains(name)) {
        refuseUnknown(id);
        // Over D-Bus the error reply is sent in place of this empty value.
        return QDBusVariant(QString{});
    }
    return QDBusVariant(properties.value(name));
}

bool DBusMenu::handleEvent(int id, const QString& eventId) {
    if (!isKnown(id)) {
        return false;
    }
    // Hosts also send "hovered" and "closed"; only a click on an entry acts.
    if (eventId == QLatin1String("clicked") && id != kRootId && trigger_) {
        // The trigger receives the entry's index, not its id.
        trigger_(id - 1);
    } else if (eventId == QLatin1String("opened") && id == kRootId && opened_) {
        opened_();
    }
    // True for any known id, even when the event does nothing.
    return true;
}

void DBusMenu::Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp) {
    Q_UNUSED(data);
    Q_UNUSED(timestamp);
    if (!handleEvent(id, eventId)) {
        refuseUnknown(id);
    }
}

QList<int> DBusMenu::EventGroup(const QList<DBusMenuEvent>& events) {
    QList<int> idErrors;
    for (const DBusMenuEvent& event : events) {
        if (!handleEvent(event.id, event.eventId)) {
            // Each event is handled on its own; only the ids that were refused are returned.
            idErrors.append(event.id);
        }
    }
    return idErrors;
}

bool DBusMenu::AboutToShow(int id) {
    // The entries are known before the menu opens: nothing to update.
    if (!isKnown(id)) {
        refuseUnknown(id);
    }
    // False tells the host the layout needs no refresh.
    return false;
}

QList<int> DBusMenu::AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors) {
    // The error list is an output parameter and holds only this call's unknown ids.
    idErrors.clear();
    for (const int id : ids) {
        if (!isKnown(id)) {
            idErrors.append(id);
        }
    }
    // An empty list means no item needs an update.
    return {};
}

} // namespace tarnel
