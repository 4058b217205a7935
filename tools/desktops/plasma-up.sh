#!/bin/bash
# KDE Plasma 5.27 on X11: kwin_x11, kded5 (the tray's StatusNotifierWatcher), plasmashell (the
# tray, the panel, the notification server), powerdevil and ksmserver's screen locker (which
# answers org.freedesktop.ScreenSaver), on a private Xvfb and private buses (desktop-common.sh).
# Prints the environment to use:
#     eval "$(plasma-up.sh)"; ...; "$DESKTOP_FOLDER/down.sh"
# Options (environment): LOOK=breeze|breezedark|breezetwilight, POWERDEVIL=0, and
# desktop-common.sh's.
here=$(dirname "$(readlink -f "$0")")
LOOK=${LOOK:-breeze}; POWERDEVIL=${POWERDEVIL:-1}
. "$here/desktop-common.sh"
export XDG_CURRENT_DESKTOP=KDE XDG_SESSION_DESKTOP=KDE DESKTOP_SESSION=plasma KDE_FULL_SESSION=true \
    KDE_SESSION_VERSION=5
if [ "$SCALE" != 1 ]; then export QT_SCREEN_SCALE_FACTORS=$SCALE; fi
install_entry
start_display
start_buses org.kde.kded5 org.kde.kglobalaccel org.kde.ActivityManager org.kde.plasma.Notifications \
    org.kde.kwalletd5 org.kde.kiod5 org.kde.kioexecd org.kde.kscreen org.kde.LogoutPrompt org.kde.Shutdown \
    org.freedesktop.portal.Desktop org.freedesktop.impl.portal.desktop.kde \
    org.freedesktop.impl.portal.PermissionStore org.a11y.Bus
# On AC power, as a laptop at a desk.
gdbus call --system --dest org.freedesktop.UPower --object-path /org/freedesktop/UPower \
    --method org.freedesktop.DBus.Mock.AddAC mock_AC 'Mock AC' > /dev/null 2>&1 || true
# No first-run splash or wallet prompts.
kwriteconfig5 --file ksplashrc --group KSplash --key Engine none
kwriteconfig5 --file kwalletrc --group Wallet --key Enabled false
case "$LOOK" in
    breeze) ;;
    breezedark) lookandfeeltool -a org.kde.breezedark.desktop > /dev/null 2>&1 ;;
    breezetwilight) lookandfeeltool -a org.kde.breezetwilight.desktop > /dev/null 2>&1
                    plasma-apply-desktoptheme breeze-dark > /dev/null 2>&1 ;;
esac
kbuildsycoca5 > /dev/null 2>&1 || true
run kwin kwin_x11 --replace
wait_for "KWin" has_name session org.kde.KWin
run kded kded5
wait_for "kded" has_name session org.kde.StatusNotifierWatcher
kwriteconfig5 --file kscreenlockerrc --group Daemon --key Autolock false
kwriteconfig5 --file kscreenlockerrc --group Daemon --key LockOnResume false
run ksmserver ksmserver
run plasmashell plasmashell --no-respawn
wait_for "plasmashell" has_name session org.kde.plasmashell
wait_for "the notification server" has_name session org.freedesktop.Notifications
if [ "$POWERDEVIL" = 1 ]; then
    run powerdevil /usr/lib/x86_64-linux-gnu/libexec/org_kde_powerdevil
    wait_for "powerdevil" has_name session org.kde.Solid.PowerManagement
fi
print_environment
