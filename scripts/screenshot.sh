#!/usr/bin/env bash
# Starts a program on a virtual X server, waits, and saves a screenshot of the screen.
# Usage: scripts/screenshot.sh <output.png> <seconds to wait> <program> [args...]
# Example: scripts/screenshot.sh /tmp/convdesk.png 4 build/stage/ConvDesk
set -euo pipefail
out=$1 wait=$2
shift 2
export METRIVO_SHOT_OUT="$out" METRIVO_SHOT_WAIT="$wait"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$@" & pid=$!
    sleep "$METRIVO_SHOT_WAIT"
    import -window root "$METRIVO_SHOT_OUT"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
' screenshot "$@"
echo "saved $out"
