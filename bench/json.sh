#!/usr/bin/env bash
# Parse and print speed of Tarnel's order-preserving JSON against a well-known C++ library
# (nlohmann::json, from Debian's nlohmann-json3-dev, installed here when missing and linked only
# into this benchmark), on a generated settings file of about 36 KB and a document of about 10 MB.
# Not part of `make test`.
#
#   bench/json.sh                  # builds build/bench (Release) and measures
#   BASELINE=<commit> bench/json.sh   # also measures Tarnel's JSON as it was at <commit>
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/bench}
SUDO=$([ "$(id -u)" = 0 ] || echo sudo)
[ -f /usr/include/nlohmann/json.hpp ] ||
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq nlohmann-json3-dev >/dev/null
command -v python3 >/dev/null || $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq python3 >/dev/null

WORK=$(mktemp -d /tmp/tarnel-json-bench-XXXXXX)
cleanup() { rm -rf "$WORK"; }
trap cleanup EXIT

# The inputs: a settings file shaped like an agent's (permissions, hooks, env, plain and non-ASCII
# text, escapes) and a large document of records with long strings and numbers.
python3 - "$WORK" <<'PY'
import json, sys
work = sys.argv[1]
settings = {"$schema": "https://json.schemastore.org/claude-code-settings.json",
            "model": "opus", "env": {}, "permissions": {"allow": [], "deny": []}, "hooks": {}}
i = 0
while len(json.dumps(settings, indent=2, ensure_ascii=False)) < 36_000:
    settings["permissions"]["allow"].append(f"Bash(npm run test:unit -- --grep \"case {i}\")")
    settings["env"][f"PROJECT_VARIABLE_{i}"] = f"/home/ada/projets/équipe-{i}/build\tpath"
    settings["hooks"].setdefault("PostToolUse", []).append(
        {"matcher": "Edit|Write", "hooks": [{"type": "command", "timeout": 30,
                                             "command": f"\"$HOME/.local/bin/format-{i}\" --quiet"}]})
    i += 1
open(f"{work}/settings.json", "w").write(json.dumps(settings, indent=2, ensure_ascii=False))
records, size, i = [], 0, 0
while size < 10_000_000:
    record = {"id": i, "session": f"{i:08x}-4d2a-9c1e-session", "cwd": f"/home/ada/dépôt/{i}",
              "message": "Le travail continue sans interruption, ligne après ligne. " * 4,
              "ratio": i / 7, "done": i % 2 == 0, "tags": ["alpha", "beta", None]}
    size += len(json.dumps(record, ensure_ascii=False)) + 2
    records.append(record)
    i += 1
open(f"{work}/large.json", "w").write(json.dumps(records, ensure_ascii=False))
PY

build_and_run() { # <source tree> <build folder> <label>
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTARNEL_BUILD_TESTS=OFF -DTARNEL_BUILD_APP=OFF >/dev/null
    cmake --build "$2" --target TarnelFoundation -j 3 >/dev/null
    c++ -std=c++23 -O2 -DNDEBUG -I "$1/Foundation/Sources" bench/json.cpp \
        "$2/Foundation/libTarnelFoundation.a" -o "$WORK/json-bench-$3"
    echo "== $3"
    "$WORK/json-bench-$3" "$WORK/settings.json" "$WORK/large.json"
}

if [ -n "${BASELINE:-}" ]; then
    mkdir "$WORK/baseline"
    git archive "$BASELINE" | tar -x -C "$WORK/baseline"
    build_and_run "$WORK/baseline" "$WORK/baseline-build" "baseline ($BASELINE)"
fi
build_and_run . "$BUILD_DIR" "current"
