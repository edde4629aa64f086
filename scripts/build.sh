#!/usr/bin/env bash
# Configures and builds the whole tree: `build.sh` into build/ (staged programs in
# build/stage/); `build.sh DIR CMAKE-ARGS...` into DIR with further cache settings.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-$root/build}"
shift $(( $# > 0 ? 1 : 0 ))
launcher=()
if command -v ccache > /dev/null; then
    # Relative paths below the checkout and no hash of the build folder (which the debug
    # info names), so that clones and work trees share the cache.
    export CCACHE_BASEDIR="$root"
    export CCACHE_NOHASHDIR=1
    # Objects compiled on a precompiled header may come from the cache too.
    export CCACHE_SLOPPINESS=pch_defines,time_macros
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" > /dev/null
cmake --build "$dir" -j "$(nproc)"
