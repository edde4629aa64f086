#!/usr/bin/env bash
# Generates the large unit databases the benchmarks run on: the shipped database plus
# 10,000, 100,000 and 1,000,000 generated units. Never committed; written into the build
# folder, and made again only when missing or older than the shipped database.
# Usage: bench/make-bench-databases.sh [build folder] [output folder] [extra counts...]
# Prints name=path lines for startup_bench and convdesk_gui_bench.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/bench-data}"
shift $(( $# > 2 ? 2 : $# ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 100000 1000000)
shipped="$build/stage/data/Units.db"
for extra in "${counts[@]}"; do
    made="$out/extra$extra/Units.db"
    if [ ! -f "$made" ] || [ "$shipped" -nt "$made" ]; then
        "$build/bench/mkbenchdb" "$shipped" "$out/extra$extra" "$extra" >&2
    fi
    echo "extra$extra=$made"
done
