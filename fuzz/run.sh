#!/usr/bin/env bash
# Runs the JSON parser fuzzer for about $FUZZ_SECONDS seconds from the checked-in seeds. The corpus
# it grows lives in a temporary folder, so the repository only ever holds seeds. Exits non-zero
# when the fuzzer finds a crash or overruns its time; the crashing input is kept under
# $BUILD_DIR/fuzz-artifacts.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build_dir=${BUILD_DIR:?BUILD_DIR must name the fuzz build folder}
seconds=${FUZZ_SECONDS:-60}
# libFuzzer reads a total time of 0 as "no limit", and its own limit is only checked between
# inputs, so the run is also cut off from outside this long after its time is up.
overrun_seconds=60

if [[ ! "$seconds" =~ ^[0-9]+$ ]] || (( 10#$seconds == 0 )); then
    echo "FUZZ_SECONDS must be a whole number of seconds above 0, not '$seconds'." >&2
    exit 2
fi
seconds=$((10#$seconds))
fuzzer="$build_dir/ordered_json_fuzzer"
artifacts="$build_dir/fuzz-artifacts"

if [[ ! -x "$fuzzer" ]]; then
    echo "No fuzzer at $fuzzer; build the fuzz project first." >&2
    exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarnel-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/corpus" "$artifacts"
cp "$here"/seeds/ordered-json/* "$work/corpus/"

status=0
timeout --kill-after=10 "$((seconds + overrun_seconds))" "$fuzzer" "$work/corpus" \
    -max_total_time="$seconds" \
    -timeout=10 \
    -dict="$here/ordered-json.dict" \
    -artifact_prefix="$artifacts/" \
    -print_final_stats=1 || status=$?

if [[ $status -ne 0 ]]; then
    echo "The JSON fuzzer failed (status $status); inputs are in $artifacts." >&2
fi
exit "$status"
