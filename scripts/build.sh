#!/usr/bin/env bash
# Configures and builds the whole tree into build/ (staged programs in build/stage/).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
launcher=()
if command -v ccache > /dev/null; then
    # Relative paths below the checkout, so that clones and work trees share the cache.
    export CCACHE_BASEDIR="$root"
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" > /dev/null
cmake --build "$root/build" -j "$(nproc)"
