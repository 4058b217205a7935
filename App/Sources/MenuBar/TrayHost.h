// Which desktop's shell hosts the tray, told by the bus names its connection holds: GNOME Shell's
// AppIndicator extension serves the tray's watcher from the shell's own connection, and Plasma's
// tray is plasmashell's. Each shows the item in its own way, which the item meets.
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QHash>
#include <QObject>
#include <QString>

namespace tarnel {

enum class TrayHost {
    other,
    // Shows the item's menu on a primary click whenever it has entries, and calls the item's
    // activation only on a double click.
    gnomeShell,
    // Colours a named symbolic icon for its panel only when the icon is found in the desktop's
    // theme, or given as a file: through a theme folder of the item's own it takes the
    // application colours, which may be those of a light look on its dark panel.
    plasma,
};

class TrayHostWatch final : public QObject {
    Q_OBJECT

public:
    static inline const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
    static inline const QString kGnomeShellService = QStringLiteral("org.gnome.Shell");
    static inline const QString kPlasmaShellService = QStringLiteral("org.kde.plasmashell");

    explicit TrayHostWatch(QDBusConnection bus, QObject* parent = nullptr);

    // `other` until the bus has answered.
    TrayHost host() const { return host_; }

signals:
    void hostChanged(tarnel::TrayHost host);

private:
    void ownerChanged(const QString& name, const QString& owner);

    QDBusConnection bus_;
    QDBusServiceWatcher watcher_;
    QHash<QString, QString> owners_;
    // Names whose owner changed before the first answer about them came: that answer is older.
    QHash<QString, bool> changed_;
    TrayHost host_ = TrayHost::other;
};

} // namespace tarnel
