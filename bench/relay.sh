#!/usr/bin/env bash
# Times one hook call of the relay tool, `tarnel-agent claude < payload`, against a floor: a minimal C
# client that does only the unavoidable part of the job (read standard input, connect to the same
# socket, write one line, close), and an empty program for the cost of starting a process at all.
# All are timed with the application's socket listening and with nobody there, and the peak resident
# memory of the tool and the floor is measured. Not part of `make test`.
#
#   bench/relay.sh            # builds build/bench (RelWithDebInfo, as `make` builds) and measures
#   RUNS=1000 bench/relay.sh  # more runs per command (default 300)
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/bench}
RUNS=${RUNS:-300}
PAYLOAD=${PAYLOAD:-Tests/Data/agent-payloads/claude-PostToolUse.json}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)

need() { # <command> <Debian package>
    command -v "$1" >/dev/null || {
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$2" >/dev/null
    }
}
need hyperfine hyperfine
need cc gcc
need /usr/bin/time time

cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARNEL_BUILD_TESTS=OFF -DTARNEL_BUILD_APP=OFF >/dev/null
cmake --build "$BUILD_DIR" --target tarnel-agent -j 3 >/dev/null 2>&1
TOOL=$(realpath "$BUILD_DIR/AgentCLI/tarnel-agent")

WORK=$(mktemp -d /tmp/tarnel-bench-XXXXXX)
LISTENER_PID=
cleanup() {
    if [ -n "$LISTENER_PID" ]; then kill "$LISTENER_PID" 2>/dev/null || true; fi
    rm -rf "$WORK"
}
trap cleanup EXIT

# The application's end: accepts connections one at a time and copies what each carried to stdout.
cat >"$WORK/listener.c" <<'EOF'
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
int main(int argc, char** argv) {
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    if (argc < 2 || strlen(argv[1]) >= sizeof address.sun_path) return 1;
    strcpy(address.sun_path, argv[1]);
    int listening = socket(AF_UNIX, SOCK_STREAM, 0);
    unlink(argv[1]);
    if (bind(listening, (struct sockaddr*)&address, sizeof address) || listen(listening, 128)) return 1;
    char buffer[65536];
    for (;;) {
        int connection = accept(listening, NULL, NULL);
        if (connection < 0) continue;
        ssize_t count;
        while ((count = read(connection, buffer, sizeof buffer)) > 0) fwrite(buffer, 1, count, stdout);
        fflush(stdout);
        close(connection);
    }
}
EOF

# The floor: the same socket path lookup, input read and single write, with no JSON at all.
cat >"$WORK/floor.c" <<'EOF'
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
int main(void) {
    signal(SIGPIPE, SIG_IGN);
    static char input[1 << 20];
    while (read(0, input, sizeof input) > 0) {}
    const char* data = getenv("XDG_DATA_HOME");
    struct sockaddr_un address = {.sun_family = AF_UNIX};
    snprintf(address.sun_path, sizeof address.sun_path, "%s/Tarnel/agent.sock", data ? data : "");
    static const char line[] = "{\"agent\":\"floor\"}\n";
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && connect(fd, (struct sockaddr*)&address, sizeof address) == 0)
        send(fd, line, sizeof line - 1, MSG_NOSIGNAL);
    close(fd);
    return 0;
}
EOF

# Starts a command with a file as its standard input, as a hook runner does, without a shell: the
# exec replaces it, so it adds the same small constant to every command timed through it.
cat >"$WORK/runner.c" <<'EOF'
#include <fcntl.h>
#include <unistd.h>
int main(int argc, char** argv) {
    if (argc < 3) return 2;
    int input = open(argv[1], O_RDONLY);
    if (input < 0 || dup2(input, 0) < 0) return 2;
    close(input);
    execv(argv[2], argv + 2);
    return 127;
}
EOF
echo 'int main(void) { return 0; }' >"$WORK/empty.c"

cc -O2 -o "$WORK/listener" "$WORK/listener.c"
cc -O2 -o "$WORK/floor" "$WORK/floor.c"
cc -O2 -static -o "$WORK/runner" "$WORK/runner.c"
cc -O2 -o "$WORK/empty" "$WORK/empty.c"
FLOOR=$WORK/floor
RUN=$WORK/runner

export HOME=$WORK/home XDG_DATA_HOME=$WORK/data
mkdir -p "$HOME" "$XDG_DATA_HOME/Tarnel"
SOCKET=$XDG_DATA_HOME/Tarnel/agent.sock
PAYLOAD=$(realpath "$PAYLOAD")

start_listener() {
    "$WORK/listener" "$SOCKET" >"$WORK/received" &
    LISTENER_PID=$!
    for _ in $(seq 100); do
        if [ -S "$SOCKET" ]; then return; fi
        sleep 0.01
    done
    echo "listener did not start" >&2
    exit 1
}
stop_listener() {
    kill "$LISTENER_PID" 2>/dev/null || true
    wait "$LISTENER_PID" 2>/dev/null || true
    LISTENER_PID=
    rm -f "$SOCKET"
}

# <name> -> timings CSV: the empty program, the floor and the tool, the same payload on stdin.
measure() {
    hyperfine -N --style none --warmup 30 --runs "$RUNS" --export-csv "$WORK/$1.csv" \
        -n empty "$RUN $PAYLOAD $WORK/empty" \
        -n floor "$RUN $PAYLOAD $FLOOR" \
        -n tarnel-agent "$RUN $PAYLOAD $TOOL claude" >/dev/null 2>&1
}
# Largest peak resident set, in KiB, over 20 runs of a command line.
peak_rss() {
    local peak=0 rss
    for _ in $(seq 20); do
        /usr/bin/time -f '%M' -o "$WORK/rss" "$@" <"$PAYLOAD" >/dev/null 2>&1
        rss=$(tail -n 1 "$WORK/rss")
        if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
    done
    echo "$peak"
}
report() { # <csv> <label>
    awk -F, -v label="$2" '
        NR > 1 { median[$1] = $4 * 1000 }
        END {
            printf "| %s | %.2f ms | %.2f ms | %.2f ms | %.2fx |\n", label, median["empty"],
                   median["floor"], median["tarnel-agent"], median["tarnel-agent"] / median["floor"]
        }' "$1"
}

start_listener
"$TOOL" claude <"$PAYLOAD"
sleep 0.1
grep -q '"agent":"claude"' "$WORK/received" || { echo "the tool delivered no event" >&2; exit 1; }
measure listening
RSS_TOOL=$(peak_rss "$TOOL" claude)
RSS_FLOOR=$(peak_rss "$FLOOR")
stop_listener
measure absent

echo "tarnel-agent: $TOOL ($(stat -c %s "$TOOL") bytes), payload $(basename "$PAYLOAD")"
echo "Medians of $RUNS runs each; $(uname -sr), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)," \
    "$(hyperfine --version)"
echo
echo "| socket | empty program | floor (C client) | tarnel-agent | tarnel-agent / floor |"
echo "|---|---|---|---|---|"
report "$WORK/listening.csv" "listening"
report "$WORK/absent.csv" "nobody listening"
echo
echo "Peak resident memory: tarnel-agent $RSS_TOOL KiB, floor $RSS_FLOOR KiB."
