// The tray icon for desktops whose tray speaks only XEmbed (no StatusNotifierWatcher on the bus):
// the same icon, tooltip and menu through QSystemTrayIcon, which needs a QApplication.
#pragma once

#include "MenuBar/DBusMenu.h"
#include "MenuBar/StatusNotifierItem.h"

#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>

namespace tarnel {

// The context menu's entries as widgets' actions; `trigger` receives the entry's index.
void fillStatusMenu(QMenu& menu, const QList<DBusMenuEntry>& entries,
                    const std::function<void(int)>& trigger);

class StatusTrayIcon final : public QObject {
    Q_OBJECT

public:
    // `activate` receives the icon's centre on the screen, or none when the tray did not say
    // where the icon is.
    StatusTrayIcon(QMenu& menu, std::function<void(std::optional<QPoint>)> activate,
                   QObject* parent = nullptr);

    // QSystemTrayIcon exists only under a QApplication.
    static bool isPossible();
    // An XEmbed tray is on the screen to take the icon.
    static bool hasTray();

    void setLook(const StatusItemLook& look, bool isDark);
    void setShown(bool isShown);
    bool isShown() const { return icon_.isVisible(); }
    const QSystemTrayIcon& icon() const { return icon_; }

private:
    void activated(QSystemTrayIcon::ActivationReason reason);

    QSystemTrayIcon icon_;
    std::function<void(std::optional<QPoint>)> activate_;
    std::optional<std::pair<bool, bool>> drawn_;
};

} // namespace tarnel
