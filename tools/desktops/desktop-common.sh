# Sourced by gnome-up.sh and plasma-up.sh: a temporary folder holding a home, the XDG folders, a
# private Xvfb, a private system bus with dbusmock's logind and UPower, and a private session bus
# whose service folder holds only the services named (another desktop's packages on the same
# machine would answer for theirs). Every process started is kept in $folder/pids, and
# $folder/down.sh ends them by pid, newest first, then removes the folder.
# Options (environment): SCREEN=1920x1080x24, SCALE=1|2, CPUS=0,1 (taskset for every process),
# APP_ENTRY=<desktop file> and APP_ICON=<svg>: installed into the home as an installed application's
# are, so that the desktop shows a program's name and icon (in its lists of holds, notifications,
# window switcher) as it would for an installed one.
set -euo pipefail
SCREEN=${SCREEN:-1920x1080x24}; SCALE=${SCALE:-1}
folder=$(mktemp -d /tmp/desktop-XXXXXX)
pids=$folder/pids
: > "$pids"
cat > "$folder/down.sh" <<DOWN
#!/bin/bash
# Ends what was started for this desktop, newest first, by pid (each is a session leader: its
# children go with it), then removes the folder.
tac "$pids" | while read -r pid; do kill -TERM -- "-\$pid" 2>/dev/null || kill -TERM "\$pid" 2>/dev/null; done
for _ in \$(seq 30); do
    alive=0; while read -r pid; do kill -0 "\$pid" 2>/dev/null && alive=1; done < "$pids"
    [ \$alive = 0 ] && break; sleep 0.1
done
tac "$pids" | while read -r pid; do kill -KILL -- "-\$pid" 2>/dev/null; done
rm -rf "$folder"
DOWN
chmod +x "$folder/down.sh"
trap 'status=$?; if [ $status != 0 ]; then echo "desktop: failed, logs in $folder" >&2; fi' EXIT

run() { # run NAME ARGV...: in the background as its own session, logged, its pid kept
    local name=$1; shift
    if [ -n "${CPUS:-}" ]; then set -- taskset -c "$CPUS" "$@"; fi
    setsid "$@" > "$folder/$name.log" 2>&1 < /dev/null &
    echo $! >> "$pids"
}
wait_for() { # wait_for WHAT COMMAND...: polls up to 120 s
    local what=$1; shift
    for _ in $(seq 1200); do "$@" > /dev/null 2>&1 && return 0; sleep 0.1; done
    echo "desktop: gave up waiting for $what" >&2; return 1
}
has_name() { # has_name system|session NAME
    gdbus call --"$1" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
        --method org.freedesktop.DBus.NameHasOwner "$2" | grep -q true
}

# Nothing of the caller's desktop.
for var in $(env | grep -oE '^(XDG_|DBUS_|WAYLAND_|QT_|GNOME_|KDE_|GTK_|PLASMA_)[A-Za-z0-9_]*' || true); do unset "$var"; done
unset DISPLAY DESKTOP_SESSION SESSION_MANAGER
export HOME=$folder/home XDG_CONFIG_HOME=$folder/home/.config XDG_DATA_HOME=$folder/home/.local/share \
    XDG_CACHE_HOME=$folder/home/.cache XDG_STATE_HOME=$folder/home/.local/state XDG_RUNTIME_DIR=$folder/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
mkdir -m 0700 "$XDG_RUNTIME_DIR"
export XDG_SESSION_TYPE=x11 LIBGL_ALWAYS_SOFTWARE=1

start_display() {
    exec {fdw}> "$folder/display"
    run xvfb Xvfb -displayfd "$fdw" -screen 0 "$SCREEN" +extension GLX +extension RANDR -nolisten tcp -noreset
    exec {fdw}>&-
    wait_for "Xvfb" grep -q . "$folder/display"
    export DISPLAY=:$(head -1 "$folder/display")
    if [ "$SCALE" != 1 ]; then echo "Xft.dpi: $((96 * SCALE))" | xrdb -merge; fi
}

start_buses() { # start_buses SERVICE...: the session bus activates only these
    mkdir -p "$folder/services"
    local service kind
    for service in "$@"; do
        if [ -e "/usr/share/dbus-1/services/$service.service" ]; then
            cp "/usr/share/dbus-1/services/$service.service" "$folder/services/"
        fi
    done
    for kind in system session; do
        cat > "$folder/$kind.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>$kind</type>
  <listen>unix:path=$folder/$kind.bus</listen>
  <auth>EXTERNAL</auth>
  $( [ $kind = session ] && echo "<servicedir>$folder/services</servicedir>" )
  <policy context="default">
    <allow user="*"/><allow own="*"/><allow send_destination="*" eavesdrop="true"/>
    <allow receive_sender="*"/><allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF
        run "$kind-bus" dbus-daemon --config-file="$folder/$kind.conf" --nofork --nosyslog
    done
    wait_for "the buses" test -S "$folder/session.bus" -a -S "$folder/system.bus"
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$folder/session.bus DBUS_SYSTEM_BUS_ADDRESS=unix:path=$folder/system.bus
    # Services activated by the session bus inherit its environment, not ours.
    dbus-update-activation-environment DISPLAY HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME \
        XDG_STATE_HOME XDG_RUNTIME_DIR XDG_SESSION_TYPE XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP \
        DESKTOP_SESSION LIBGL_ALWAYS_SOFTWARE KDE_FULL_SESSION KDE_SESSION_VERSION 2> /dev/null || true
    run logind /usr/bin/python3 -m dbusmock --system --template logind
    run upower /usr/bin/python3 -m dbusmock --system --template upower
    wait_for "logind" has_name system org.freedesktop.login1
    wait_for "UPower" has_name system org.freedesktop.UPower
}

install_entry() {
    if [ -n "${APP_ENTRY:-}" ]; then
        mkdir -p "$XDG_DATA_HOME/applications"
        cp "$APP_ENTRY" "$XDG_DATA_HOME/applications/"
    fi
    if [ -n "${APP_ICON:-}" ] && [ -n "${APP_ENTRY:-}" ]; then
        local icon
        icon=$(sed -n 's/^Icon=//p' "$APP_ENTRY" | head -1)
        mkdir -p "$XDG_DATA_HOME/icons/hicolor/scalable/apps"
        cp "$APP_ICON" "$XDG_DATA_HOME/icons/hicolor/scalable/apps/$icon.svg"
    fi
}

print_environment() {
    local name
    for name in DISPLAY HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR \
            DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS XDG_SESSION_TYPE XDG_CURRENT_DESKTOP \
            XDG_SESSION_DESKTOP DESKTOP_SESSION LIBGL_ALWAYS_SOFTWARE KDE_FULL_SESSION KDE_SESSION_VERSION; do
        if [ -n "${!name:-}" ]; then echo "export $name=${!name}"; fi
    done
    echo "export DESKTOP_FOLDER=$folder"
}
