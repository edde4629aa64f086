#!/usr/bin/env bash
# One metrivo call on the shipped database beside the same call on databases with extra
# generated units (bench/make-bench-databases.sh), side by side in one run of hyperfine, and
# the peak resident set of each. Target: at +1,000,000 units at most 2 times the shipped
# call and at most 30 MB.
# Usage: bench/metrivo-growth.sh [build dir] [extra counts...]   (default 100000 1000000)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift $(( $# > 0 ? 1 : 0 ))
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(100000 1000000)
metrivo="$build/stage/metrivo"
[ -x "$metrivo" ] || { echo "no $metrivo: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# A portable program folder per database: the program with data/ beside it.
folder() {
    mkdir -p "$work/$1/data"
    cp "$metrivo" "$work/$1/metrivo"
    cp "$2" "$work/$1/data/Units.db"
}
folder shipped "$build/stage/data/Units.db"
names=(shipped)
while IFS='=' read -r name path; do
    folder "$name" "$path"
    names+=("$name")
done < <("$root/bench/make-bench-databases.sh" "$build" "$build/bench-data" "${counts[@]}")

args=()
for name in "${names[@]}"; do
    args+=(-n "$name" "$work/$name/metrivo 5 千米 米")
done
hyperfine -N --warmup 3 --min-runs 30 --export-json "$work/growth.json" "${args[@]}"
for name in "${names[@]}"; do
    /usr/bin/time -f "%M" -o "$work/$name.rss" "$work/$name/metrivo" 5 千米 米 > /dev/null
done
python3 - "$work" "${names[@]}" <<'PY'
import json, sys
work, names = sys.argv[1], sys.argv[2:]
means = {r["command"]: r["mean"] for r in json.load(open(f"{work}/growth.json"))["results"]}
base = means["shipped"]
for name in names:
    rss = int(open(f"{work}/{name}.rss").read().split()[-1]) / 1024
    print(f"one call, {name}: {means[name]*1e3:.2f} ms, {means[name]/base:.2f} x shipped, "
          f"peak {rss:.1f} MB (target <= 2 x, <= 30 MB)")
PY
