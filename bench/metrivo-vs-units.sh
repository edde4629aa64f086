#!/usr/bin/env bash
# metrivo against GNU units, side by side in one run of hyperfine: one call (start, open,
# convert, print), and a batch of 100,000 conversions over nine categories piped through
# standard input (GNU units gets the same conversions). Prints hyperfine's tables, the
# per-line ratio (wall and CPU), and the peak resident set of metrivo on a batch of
# 1,000,000 lines, on the shipped database and on one with 1,000,000 extra units
# (bench/make-bench-databases.sh). Targets: a line at least 50 times faster than GNU units',
# at most 30 MB for 1,000,000 lines.
# Usage: bench/metrivo-vs-units.sh [build dir] [lines]   (needs hyperfine and units)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
lines="${2:-100000}"
metrivo="$build/stage/metrivo"
[ -x "$metrivo" ] || { echo "no $metrivo: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8

# The same conversions, as metrivo names them and as GNU units does: nine categories,
# values with and without decimals. $work/metrivo.in has `lines` lines, big.in 1,000,000.
python3 - "$lines" "$work" <<'PY'
import sys
n, work = int(sys.argv[1]), sys.argv[2]
pairs = [("千米", "米", "km", "m"), ("英里", "千米", "mile", "km"), ("英尺", "米", "ft", "m"),
         ("千克", "克", "kg", "g"), ("磅", "千克", "lb", "kg"), ("海里", "千米", "nmi", "km"),
         ("平方千米", "公顷", "km2", "hectare"), ("升", "毫升", "liter", "ml"),
         ("小时", "分钟", "hour", "min"), ("千米每小时", "米每秒", "km/hr", "m/s"),
         ("千帕", "帕", "kPa", "Pa"), ("千瓦时", "兆焦", "kWh", "MJ"), ("千瓦", "瓦", "kW", "W"),
         ("盎司", "克", "oz", "g")]
def value(i):
    return f"{i % 997}.{i % 89}" if i % 3 else str(i % 10007)
def write(name, count):
    with open(f"{work}/{name}", "w") as m:
        for i in range(count):
            ours_from, ours_to, _, _ = pairs[i % len(pairs)]
            m.write(f"{value(i)} {ours_from} {ours_to}\n")
write("metrivo.in", n)
write("big.in", 1000000)
with open(f"{work}/units.in", "w") as u:
    for i in range(n):
        _, _, gnu_from, gnu_to = pairs[i % len(pairs)]
        u.write(f"{value(i)} {gnu_from}\n{gnu_to}\n")
PY
# Both answer every line: a check that the measurement measures conversions, not refusals.
[ "$("$metrivo" < "$work/metrivo.in" | grep -c .)" -eq "$lines" ]
[ "$(units -t -q < "$work/units.in" | grep -c .)" -eq "$lines" ]

uptime
hyperfine -N --warmup 5 --min-runs 50 --export-json "$work/one.json" \
    -n "metrivo 5 千米 米" "$metrivo 5 千米 米" \
    -n "units -t '5 km' m" "units -t '5 km' m"
hyperfine --warmup 1 --min-runs 5 --export-json "$work/batch.json" \
    -n "metrivo, $lines lines" "'$metrivo' < '$work/metrivo.in' > /dev/null" \
    -n "units, $lines conversions" "units -t -q < '$work/units.in' > /dev/null"
uptime

# Peak resident set on 1,000,000 lines: the shipped database, then +1,000,000 units in a
# program folder of its own (the program with data/ beside it).
large="$("$root/bench/make-bench-databases.sh" "$build" "$build/bench-data" 1000000 | cut -d= -f2)"
mkdir -p "$work/large/data"
cp "$metrivo" "$work/large/metrivo"
cp "$large" "$work/large/data/Units.db"
/usr/bin/time -f "%M %U %S %e" -o "$work/shipped.rss" "$metrivo" < "$work/big.in" > /dev/null
/usr/bin/time -f "%M %U %S %e" -o "$work/large.rss" "$work/large/metrivo" < "$work/big.in" \
    > /dev/null

python3 - "$work" "$lines" <<'PY'
import json, sys
work, n = sys.argv[1], int(sys.argv[2])
def results(name):
    return json.load(open(f"{work}/{name}.json"))["results"]
ours, gnu = (r["mean"] for r in results("one"))
print(f"one call: metrivo {ours*1e3:.2f} ms, GNU units {gnu*1e3:.2f} ms, "
      f"metrivo/units = {ours/gnu:.2f}")
ours, gnu = results("batch")
cpu = lambda r: r["user"] + r["system"]
print(f"batch, wall: metrivo {ours['mean']/n*1e6:.3f} us/line, "
      f"GNU units {gnu['mean']/n*1e6:.2f} us/line, units/metrivo = {gnu['mean']/ours['mean']:.1f}"
      f" (target >= 50)")
print(f"batch, CPU:  metrivo {cpu(ours)/n*1e6:.3f} us/line, "
      f"GNU units {cpu(gnu)/n*1e6:.2f} us/line, units/metrivo = {cpu(gnu)/cpu(ours):.1f}")
for name, label in (("shipped", "shipped database"), ("large", "+1,000,000 units")):
    rss, user, system, wall = open(f"{work}/{name}.rss").read().split()[-4:]
    print(f"1,000,000 lines, {label}: peak {int(rss)/1024:.1f} MB, "
          f"CPU {float(user)+float(system):.2f} s, wall {wall} s (target <= 30 MB)")
PY
