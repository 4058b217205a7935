// The status item's context menu over com.canonical.dbusmenu, the menu protocol that Plasma and the
// AppIndicator extension read: a flat list of entries under the root, activated by `Event`.
#pragma once

#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusVariant>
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

QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuLayoutItem& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuLayoutItem& item);
QDBusArgument& operator<<(QDBusArgument& argument, const DBusMenuItemProperties& item);
const QDBusArgument& operator>>(const QDBusArgument& argument, DBusMenuItemProperties& item);

class DBusMenu final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)

public:
    // `trigger` receives the index of the activated entry in the order of `titles`.
    DBusMenu(std::function<void(int)> trigger, QObject* parent = nullptr);

    static void registerTypes();
    // Entries' ids start at 1; 0 is the root.
    void setTitles(const QStringList& titles);

    uint version() const { return kProtocolVersion; }
    QString textDirection() const { return QStringLiteral("ltr"); }
    QString status() const { return QStringLiteral("normal"); }

public slots:
    // Answers (revision, layout) itself: QtDBus cannot export a slot with a nested output.
    void GetLayout(int parentId, int recursionDepth, const QStringList& propertyNames);
    QList<DBusMenuItemProperties> GetGroupProperties(const QList<int>& ids,
                                                     const QStringList& propertyNames);
    QDBusVariant GetProperty(int id, const QString& name);
    void Event(int id, const QString& eventId, const QDBusVariant& data, uint timestamp);
    QList<int> EventGroup(const QDBusArgument& events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int>& ids, QList<int>& idErrors);

signals:
    void LayoutUpdated(uint revision, int parent);
    void ItemsPropertiesUpdated(const QList<DBusMenuItemProperties>& updated,
                                const QDBusArgument& removed);
    void ItemActivationRequested(int id, uint timestamp);

private:
    static constexpr uint kProtocolVersion = 3;
    QVariantMap entryProperties(int id) const;
    void activate(int id);

    std::function<void(int)> trigger_;
    QStringList titles_;
    uint revision_ = 1;
};

} // namespace tarnel

Q_DECLARE_METATYPE(tarnel::DBusMenuLayoutItem)
Q_DECLARE_METATYPE(tarnel::DBusMenuItemProperties)
