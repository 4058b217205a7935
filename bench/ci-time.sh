#!/usr/bin/env bash
# Times what CI runs (`make test`) from an empty build folder, stage by stage: the normal build and
# its tests, the sanitizer build and its tests, the fuzzing. For each stage and for the whole it
# prints the wall time and the CPU time (user + sys, of every process the stage started). Not part
# of `make test`. Without ccache in the way, a stage costs what it costs on a clean clone.
#
#   bench/ci-time.sh                       # this machine, all its cores
#   taskset -c 0,1 bench/ci-time.sh        # as on a two-core CI machine
#   BUILD=build/ci-time JOBS=2 bench/ci-time.sh
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${BUILD:-build/ci-time}
JOBS=${JOBS:-$(nproc)}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)
command -v /usr/bin/time >/dev/null || $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time

rm -rf "$BUILD"
LOG=$(mktemp -d /tmp/tarnel-ci-time-XXXXXX)
export CCACHE_DISABLE=1

total_wall=0
total_cpu=0
stage() { # <name> <make target>
    /usr/bin/time -o "$LOG/$1.time" -f "%e %U %S" make BUILD="$BUILD" JOBS="$JOBS" "$2" \
        >"$LOG/$1.log" 2>&1 || {
        echo "$1 failed; its output is in $LOG/$1.log" >&2
        exit 1
    }
    read -r wall user sys <"$LOG/$1.time"
    cpu=$(awk "BEGIN { print $user + $sys }")
    total_wall=$(awk "BEGIN { print $total_wall + $wall }")
    total_cpu=$(awk "BEGIN { print $total_cpu + $cpu }")
    printf '%-14s wall %8.0f s   cpu (user+sys) %8.0f s\n' "$1" "$wall" "$cpu"
}

echo "cores: $(nproc), jobs: $JOBS"
stage build build
stage test-release test-release
stage build-asan build-asan
stage test-asan test-asan
stage fuzz fuzz
printf '%-14s wall %8.0f s   cpu (user+sys) %8.0f s\n' total "$total_wall" "$total_cpu"
rm -rf "$LOG"
