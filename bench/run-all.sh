#!/usr/bin/env bash
# Runs the benchmark set on a built tree and prints one table: each measure, its figure, its
# target and the figure as a share of the target (at most 1.00 meets it; for "at least"
# targets the share is target / figure). The comparisons inside each benchmark run side by
# side in one process or one hyperfine run; the table only collects them.
# Usage: bench/run-all.sh [build dir]
# Needs hyperfine, units and xvfb-run (scripts/setup.sh). Takes several minutes, most of it
# making the +1,000,000 databases the first time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export LC_ALL=C.UTF-8
echo "machine: $(nproc) cores, $(uname -m); load before: $(cut -d' ' -f1-3 /proc/loadavg)"

"$root/bench/make-bench-databases.sh" "$build" "$build/bench-data" > "$work/databases"
"$root/bench/metrivo-vs-units.sh" "$build" | tee "$work/vs-units.txt"
"$root/bench/metrivo-growth.sh" "$build" 1000000 | tee "$work/growth.txt"
QT_QPA_PLATFORM=offscreen "$build/bench/search_bench" \
    --benchmark_filter='BM_(FirstOpen|OpenWindow|WindowKeystroke|QuickFindKeystroke)' \
    --benchmark_out="$work/search.json" --benchmark_out_format=json > /dev/null
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/startup_bench" 21 \
    $(grep -E '^extra(100000|1000000)=' "$work/databases") | tee "$work/startup.txt"
"$root/bench/start-to-map.sh" "$build" 21 1 | tee "$work/map.txt"
QT_QPA_PLATFORM=offscreen "$build/bench/convdesk_gui_bench" \
    $(grep -E '^extra1000000=' "$work/databases") \
    --benchmark_out="$work/gui.json" --benchmark_out_format=json > /dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"

python3 - "$work" <<'PY'
import json, re, sys
work = sys.argv[1]
rows = []
def row(measure, figure, unit, target, at_least=False):
    share = (target / figure if at_least else figure / target) if figure else float("nan")
    rows.append((measure, f"{figure:.2f} {unit}", f"{'>=' if at_least else '<='} {target:g} {unit}",
                 f"{share:.2f}"))
text = open(f"{work}/vs-units.txt").read()
if m := re.search(r"metrivo/units = ([\d.]+)", text):
    row("one call / GNU units", float(m[1]), "x", 0.8)
if m := re.search(r"units/metrivo = ([\d.]+)", text):
    row("batch per line, GNU units / metrivo", float(m[1]), "x", 50, at_least=True)
for m in re.finditer(r"one call, (\w+): [\d.]+ ms, ([\d.]+) x shipped, peak ([\d.]+) MB",
                     open(f"{work}/growth.txt").read()):
    if m[1] != "shipped":
        row(f"one call at {m[1]} / shipped", float(m[2]), "x", 2)
        row(f"one call at {m[1]}, peak memory", float(m[3]), "MB", 30)
for b in json.load(open(f"{work}/search.json"))["benchmarks"]:
    name = b["name"]
    if b.get("aggregate_name", "mean") != "mean":
        continue
    extra = int(re.search(r"/(\d+)", name)[1]) if re.search(r"/(\d+)", name) else 0
    if extra == 0:
        continue
    ms = b["real_time"]
    label = b.get("label", "")
    if "OpenWindow" in name:
        row(f"{name.split('/')[0]} +{extra}", ms, "ms", 50)
    elif "Keystroke" in name:
        row(f"{name.split('/')[0]} +{extra} '{label}'", ms, "ms", 5 if extra <= 100000 else 20)
text = open(f"{work}/startup.txt").read()
if m := re.search(r"ratio convdesk-shipped / qt-floor: ([\d.]+)", text):
    row("start to first paint / Qt floor", float(m[1]), "x", 1.3)
for m in re.finditer(r"ratio (\S+) / convdesk-shipped: ([\d.]+)", text):
    row(f"start at {m[1]} / shipped", float(m[2]), "x", 1.1 if "1000000" not in m[1] else 1.3)
text = open(f"{work}/map.txt").read()
if m := re.search(r"map ratio convdesk-shipped / qt-floor: ([\d.]+) wall, ([\d.]+) CPU", text):
    row("start to first map / Qt floor (wall)", float(m[1]), "x", 1.3)
    row("start to first map / Qt floor (CPU)", float(m[2]), "x", 1.3)
for m in re.finditer(r"map ratio convdesk-(extra\d+) / convdesk-shipped: ([\d.]+) wall", text):
    row(f"first map at {m[1]} / shipped", float(m[2]), "x", 1.1 if m[1] == "extra100000" else 1.3)
# No target: how much of the start the main window's form costs by itself, without data.
form = re.search(r"map ratio qt-form / qt-floor: ([\d.]+) wall", text)
program = re.search(r"map ratio qt-form / convdesk-shipped: ([\d.]+) wall", text)
if m := re.search(r"^convdesk-extra100000\s+[\d.]+ \[.*?\]\s+[\d.]+ \[.*?\]\s+([\d.]+)", text, re.M):
    row("resident set after start at extra100000", float(m[1]), "MB", 45)
for b in json.load(open(f"{work}/gui.json"))["benchmarks"]:
    if "extra1000000" in b["name"] and "Switch" in b["name"] and b.get("aggregate_name") == "median":
        kind = "first visit" if "Cold" in b["name"] else "back and forth"
        row(f"category switch +1000000, {kind}", b["real_time"], "ms", 10)
width = max(len(r[0]) for r in rows)
print(f"{'measure':<{width}}  {'figure':>12}  {'target':>12}  share")
for r in rows:
    print(f"{r[0]:<{width}}  {r[1]:>12}  {r[2]:>12}  {r[3]}")
if form and program:
    print(f"the main window's form alone, without data, to first map / Qt floor: {float(form[1]):.2f} x"
          f" (ConvDesk / the form alone: {1 / float(program[1]):.2f} x)")
PY
