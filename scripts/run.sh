#!/usr/bin/env bash
# Installs what is missing, builds, and starts ConvDesk on its shipped database.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: starting ConvDesk on a virtual X server (xvfb-run)."
    exec xvfb-run -a "$root/build/stage/ConvDesk" "$@"
fi
exec "$root/build/stage/ConvDesk" "$@"
