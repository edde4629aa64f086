#!/usr/bin/env bash
# ConvDesk's start to its first window on screen, beside the floor (qt_floor_probe, one empty
# Qt window), timed from the X server's MapNotify by an outside observer (map_probe) under
# Xvfb without a window manager: interleaved starts on the shipped database and on the grown
# ones, the start of a new day (the daily splash maps first), and the main window's form alone
# without data (form_floor_probe: what the widgets, font and style cost by themselves). Three
# runs, the load average before and after each.
# Usage: bench/start-to-map.sh [build] [runs per round] [repeats] [counts...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
runs="${2:-21}"
repeats="${3:-3}"
shift $(( $# > 3 ? 3 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100000 1000000)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
today="$(date +%Y-%m-%d)"
# As a desktop session has it (Qt warns on every start without it).
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A portable program folder: the program, its database and today's LoadDate.
folder() { # name database
    mkdir -p "$work/$1/data"
    cp "$build/stage/ConvDesk" "$work/$1/"
    cp "$2" "$work/$1/data/Units.db"
    printf '[Last]\nLoadDate=%s\n' "$today" > "$work/$1/syscfg.ini"
}
folder shipped "$build/stage/data/Units.db"
folder newday "$build/stage/data/Units.db"
subjects=("qt-floor=$build/bench/qt_floor_probe,--stay" "convdesk-shipped=$work/shipped/ConvDesk")
for extra in "${counts[@]}"; do
    db="$("$root/bench/make-bench-databases.sh" "$build" "$build/bench-data" "$extra" | cut -d= -f2)"
    folder "extra$extra" "$db"
    subjects+=("convdesk-extra$extra=$work/extra$extra/ConvDesk")
done
subjects+=("convdesk-newday=$work/newday/ConvDesk,unlink=$work/newday/syscfg.ini")
subjects+=("qt-form=$build/bench/form_floor_probe,--stay")

for ((i = 1; i <= repeats; i++)); do
    echo "run $i, load before: $(cut -d' ' -f1-3 /proc/loadavg)"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/map_probe" --runs "$runs" "${subjects[@]}"
    echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
done
