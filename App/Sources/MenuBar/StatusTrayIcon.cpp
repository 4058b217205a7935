/*
 * Shows the same look as the bus item through a QSystemTrayIcon, for trays that speak only XEmbed.
 * `setLook` redraws the icon only when the active state or the dark flag changes, and it sets the
 * tooltip on every call. `fillStatusMenu` rebuilds the widget menu from the dbusmenu entries, and
 * each action reports its entry's index. Only a primary click is passed on to `activate`, together
 * with the icon's centre when the tray gives one.
 */
#include "MenuBar/StatusTrayIcon.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <utility>

namespace tarnel {

namespace {

// The dbusmenu key names of the menu's shortcuts, as widgets' keys.
QKeySequence controlShortcut(const QString& key) {
    // An entry without a key gets an empty sequence, so its action has no shortcut.
    if (key.isEmpty()) {
        return {};
    }
    // The key "comma" becomes "Ctrl+,", and any other key is uppercased, so "q" becomes "Ctrl+Q".
    const QString keyText = key == QLatin1String("comma") ? QStringLiteral(",") : key.toUpper();
    return QKeySequence(QStringLiteral("Ctrl+") + keyText);
}

// Gives the title alone when there is no detail, else "Title\nDetail" on two lines.
QString toolTipText(const StatusItemLook& look) {
    if (look.tooltipDetail.isEmpty()) {
        return look.tooltipTitle;
    }
    return look.tooltipTitle + QLatin1Char('\n') + look.tooltipDetail;
}

} // namespace

void fillStatusMenu(QMenu& menu, const QList<DBusMenuEntry>& entries,
                    const std::function<void(int)>& trigger) {
    // Clearing first keeps repeated fills from stacking actions.
    menu.clear();
    for (qsizetype index = 0; index < entries.size(); ++index) {
        // In widgets' texts "&" marks the mnemonic; a literal one is doubled.
        QString text = entries.at(index).label;
        // For example, "Save & Quit" becomes "Save && Quit", which shows a single ampersand
        // instead of underlining a letter.
        QAction* action = menu.addAction(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
        action->setShortcut(controlShortcut(entries.at(index).shortcutKey));
        action->setShortcutVisibleInContextMenu(true);
        // The index is captured by value and `trigger` by copy, so each action still calls back
        // after the caller's function is gone; an empty `trigger` is ignored.
        QObject::connect(action, &QAction::triggered, &menu, [trigger, index] {
            if (trigger) {
                trigger(static_cast<int>(index));
            }
        });
    }
}

StatusTrayIcon::StatusTrayIcon(QMenu& menu, std::function<void(std::optional<QPoint>)> activate,
                               QObject* parent)
    : QObject(parent), activate_(std::move(activate)) {
    icon_.setContextMenu(&menu);
    connect(&icon_, &QSystemTrayIcon::activated, this, &StatusTrayIcon::activated);
}

bool StatusTrayIcon::isPossible() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

bool StatusTrayIcon::hasTray() {
    return isPossible() && QSystemTrayIcon::isSystemTrayAvailable();
}

void StatusTrayIcon::setLook(const StatusItemLook& look, bool isDark) {
    const std::pair<bool, bool> drawing{look.isActive, isDark};
    // `drawn_` starts empty, so the first call always draws; after that, only a change to the pair
    // redraws.
    if (drawn_ != drawing) {
        icon_.setIcon(statusIcon(look.isActive, isDark));
        drawn_ = drawing;
    }
    icon_.setToolTip(toolTipText(look));
}

void StatusTrayIcon::setShown(bool isShown) {
    icon_.setVisible(isShown);
}

void StatusTrayIcon::activated(QSystemTrayIcon::ActivationReason reason) {
    // The right button opens the context menu by itself; a double click already toggled once.
    if (reason != QSystemTrayIcon::Trigger || !activate_) {
        return;
    }
    const QRect geometry = icon_.geometry();
    // When the tray gives an invalid geometry, the callback gets no point.
    activate_(geometry.isValid() ? std::optional<QPoint>(geometry.center()) : std::nullopt);
}

} // namespace tarnel
