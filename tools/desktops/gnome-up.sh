#!/bin/bash
# GNOME Shell 43 on X11 with Debian's AppIndicator extension, gnome-session (builtin) and
# gnome-settings-daemon's Power, MediaKeys, XSettings, Keyboard and ScreensaverProxy, on a private
# Xvfb and private buses (desktop-common.sh). Prints the environment to use:
#     eval "$(gnome-up.sh)"; ...; "$DESKTOP_FOLDER/down.sh"
# Options (environment): TRAY=0 (no AppIndicator extension: vanilla GNOME), SESSION=0 (the shell
# alone), LOCK=0 (no display manager: the shell then owns no org.gnome.ScreenSaver, and the gtk
# portal backend falls back to org.freedesktop.ScreenSaver, idle only), and desktop-common.sh's.
here=$(dirname "$(readlink -f "$0")")
TRAY=${TRAY:-1}; SESSION=${SESSION:-1}; LOCK=${LOCK:-1}
. "$here/desktop-common.sh"
export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_DESKTOP=gnome DESKTOP_SESSION=gnome
install_entry
start_display
start_buses ca.desrt.dconf org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.gtk \
    org.freedesktop.impl.portal.PermissionStore org.a11y.Bus org.gnome.Shell.Notifications \
    org.gnome.Shell.CalendarServer org.gnome.Shell.Extensions org.gnome.ScreenSaver
# The shell locks the screen (and so owns org.gnome.ScreenSaver, which the gtk portal backend
# needs to forward to the session manager) only with systemd's seats and GDM on the system bus.
if [ "$LOCK" = 1 ]; then
    run gdm /usr/bin/python3 -m dbusmock --system org.gnome.DisplayManager /org/gnome/DisplayManager/Manager org.gnome.DisplayManager.Manager
    wait_for "the display manager" has_name system org.gnome.DisplayManager
    gdbus call --system --dest org.gnome.DisplayManager --object-path /org/gnome/DisplayManager/Manager \
        --method org.freedesktop.DBus.Mock.AddProperty org.gnome.DisplayManager.Manager Version "<'43.0'>" > /dev/null
fi
# On AC power, as a laptop at a desk.
gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
    --method org.freedesktop.DBus.Mock.AddAC mock_AC 'Mock AC' > /dev/null 2>&1 || true

if [ "$TRAY" = 1 ]; then extensions="['ubuntu-appindicators@ubuntu.com']"; else extensions="[]"; fi
gsettings set org.gnome.shell enabled-extensions "$extensions"
gsettings set org.gnome.shell disable-user-extensions false
gsettings set org.gnome.shell welcome-dialog-last-shown-version '999'
if [ "$SCALE" != 1 ]; then gsettings set org.gnome.desktop.interface scaling-factor "$SCALE"; fi
run gnome-shell gnome-shell --x11 --replace
wait_for "GNOME Shell" gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell ShellVersion
if [ "$LOCK" = 1 ]; then
    # Started on demand in a login too; the gtk portal backend looks for it once, when it starts.
    wait_for "the screen shield" has_name session org.gnome.Shell.ScreenShield
    gdbus call --session --dest org.gnome.ScreenSaver --object-path /org/gnome/ScreenSaver \
        --method org.gnome.ScreenSaver.GetActive > /dev/null
fi
if [ "$TRAY" = 1 ]; then wait_for "the AppIndicator watcher" has_name session org.kde.StatusNotifierWatcher; fi

if [ "$SESSION" = 1 ]; then
    mkdir -p "$folder/xdg/autostart" "$XDG_CONFIG_HOME/gnome-session/sessions"
    for plugin in Power MediaKeys XSettings Keyboard ScreensaverProxy; do
        cp "/etc/xdg/autostart/org.gnome.SettingsDaemon.$plugin.desktop" "$folder/xdg/autostart/"
    done
    printf '[GNOME Session]\nName=Private\nRequiredComponents=\n' > "$XDG_CONFIG_HOME/gnome-session/sessions/private.session"
    XDG_CONFIG_DIRS=$folder/xdg run gnome-session gnome-session --builtin --session=private --disable-acceleration-check
    wait_for "gnome-session" has_name session org.gnome.SessionManager
    wait_for "the power plugin" has_name session org.gnome.SettingsDaemon.Power
fi
print_environment
