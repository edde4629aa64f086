#!/usr/bin/env bash
# metrivo against GNU units, side by side in one run of hyperfine: one call (start, open,
# convert, print), and a batch of 100,000 conversions piped through standard input (GNU
# units gets the same conversions). Prints hyperfine's tables and the per-line ratio.
# Usage: bench/metrivo-vs-units.sh [build dir]   (needs hyperfine and units: scripts/setup.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
metrivo="$build/stage/metrivo"
[ -x "$metrivo" ] || { echo "no $metrivo: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

lines=100000
# The same conversions, as metrivo names them and as GNU units does.
python3 - "$lines" "$work" <<'PY'
import sys
n, work = int(sys.argv[1]), sys.argv[2]
pairs = [("千米", "米", "km", "m"), ("英里", "千米", "mile", "km"), ("英尺", "米", "ft", "m"),
         ("码", "米", "yard", "m"), ("千克", "克", "kg", "g"), ("磅", "千克", "lb", "kg"),
         ("盎司", "克", "oz", "g"), ("海里", "千米", "nmi", "km")]
with open(f"{work}/metrivo.in", "w") as m, open(f"{work}/units.in", "w") as u:
    for i in range(n):
        ours_from, ours_to, gnu_from, gnu_to = pairs[i % len(pairs)]
        value = f"{i % 997}.{i % 89}"
        m.write(f"{value} {ours_from} {ours_to}\n")
        u.write(f"{value} {gnu_from}\n{gnu_to}\n")
PY
# Both answer every line: a check that the measurement measures conversions, not refusals.
[ "$("$metrivo" < "$work/metrivo.in" | grep -c .)" -eq "$lines" ]
[ "$(units -t -q < "$work/units.in" | grep -c .)" -eq "$lines" ]

export LC_ALL=C.UTF-8
hyperfine -N --warmup 5 --min-runs 50 --export-json "$work/one.json" \
    -n "metrivo 5 千米 米" "$metrivo 5 千米 米" \
    -n "units -t '5 km' m" "units -t '5 km' m"
hyperfine --warmup 1 --min-runs 5 --export-json "$work/batch.json" \
    -n "metrivo, $lines lines" "'$metrivo' < '$work/metrivo.in' > /dev/null" \
    -n "units, $lines conversions" "units -t -q < '$work/units.in' > /dev/null"

python3 - "$work" "$lines" <<'PY'
import json, sys
work, n = sys.argv[1], int(sys.argv[2])
def means(name):
    return [r["mean"] for r in json.load(open(f"{work}/{name}.json"))["results"]]
ours, gnu = means("one")
print(f"one call: metrivo {ours*1e3:.2f} ms, GNU units {gnu*1e3:.2f} ms, "
      f"metrivo/units = {ours/gnu:.2f} (target <= 1)")
ours, gnu = means("batch")
print(f"batch: metrivo {ours/n*1e6:.2f} us/line, GNU units {gnu/n*1e6:.2f} us/line, "
      f"units/metrivo = {gnu/ours:.1f} (target >= 20)")
PY
