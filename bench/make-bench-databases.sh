#!/usr/bin/env bash
# Generates the large unit databases the benchmarks run on: the shipped database plus
# 10,000 and plus 100,000 generated units. Never committed; written into the build folder.
# Usage: bench/make-bench-databases.sh [build folder] [output folder]
# Prints name=path lines for startup_bench and convdesk_gui_bench.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
out="${2:-$build/bench-data}"
for extra in 10000 100000; do
    "$build/bench/mkbenchdb" "$build/stage/data/Units.db" "$out/extra$extra" "$extra" >&2
    echo "extra$extra=$out/extra$extra/Units.db"
done
