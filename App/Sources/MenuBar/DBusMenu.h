// The status item's context menu over com.canonical.dbusmenu, as Plasma and the AppIndicator
// extension read it; whatever a host sends (unknown ids, odd events) is answered, never trusted.
#pragma once

#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusVariant>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace tarnel {

struct DBusMenuLayoutItem {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayoutItem> children;
};

struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

// The names of properties an entry no longer has, in `ItemsPropertiesUpdated`.
struct DBusMenuItemPropertyNames {
    int id = 0;
    QStringList names;
};

// One event of `EventGroup`.
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemPropertyNames& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemPropertyNames& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuEvent& event);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuEvent& event);

// One entry: its text and the key of its shortcut with Control ("comma", "q"), or none.
struct DBusMenuEntry {
    QString label;
    QString shortcutKey;

    bool operator==(const DBusMenuEntry&) const = default;
};

class DBusMenu final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)

public:
    // `trigger` receives the index of the activated entry in the order of the entries; `opened`
    // runs when the host says it has opened the menu.
    DBusMenu(std::function<void(int)> trigger, std::function<void()> opened = {},
             QObject* parent = nullptr);

    static void registerTypes();
    // Entries' ids start at 1; 0 is the root.
    void setEntries(const QList<DBusMenuEntry>& entries);

    uint version() const { return kProtocolVersion; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }

public slots:
    // Answers (revision, layout) itself: QtDBus cannot export a slot with a nested output.
    void GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames);
    QList<tarnel::DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                             const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QList<tarnel::DBusMenuEvent>& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemsPropertiesUpdated(const QList<tarnel::DBusMenuItemProperties>& updated,
                                const QList<tarnel::DBusMenuItemPropertyNames>& removed);
    void ItemActivationRequested(int id, uint timestamp);

private:
    static constexpr uint kProtocolVersion = 3;
    bool isKnown(int id) const;
    QVariantMap entryProperties(int id, const QStringList& names = {}) const;
    // Runs a click on `id`; false for an id the menu does not have.
    bool handleEvent(int id, const QString& eventId);
    void refuseUnknown(int id);

    std::function<void(int)> trigger_;
    std::function<void()> opened_;
    QList<DBusMenuEntry> entries_;
    uint revision_ = 1;
};

} // namespace tarnel

Q_DECLARE_METATYPE(tarnel::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(tarnel::DBusMenuItemProperties)
Q_DECLARE_METATYPE(tarnel::DBusMenuItemPropertyNames)
Q_DECLARE_METATYPE(tarnel::DBusMenuEvent)
