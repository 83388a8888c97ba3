#!/usr/bin/env bash
# Pairs per second of every intersector built into intersection-bench, per category, side by
# side: medians of several repetitions on one pinned core.
# usage: bench/compare.sh [CORE] [REPETITIONS] [intersection-bench flags]
# BENCH_BIN selects the executable (default build-bench/bin/intersection-bench).
set -euo pipefail
core=${1:-2}
repetitions=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
bin=${BENCH_BIN:-build-bench/bin/intersection-bench}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
taskset -c "$core" "$bin" "$@" --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$out" --benchmark_out_format=json >/dev/null
python3 - "$out" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
rate, names, categories = {}, [], []
for r in runs:
    if r.get("aggregate_name") != "median":
        continue
    name, category = r["run_name"].split("/", 1)
    seconds = r["real_time"] * {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[r["time_unit"]]
    rate[(name, category)] = r["pairs"] / seconds
    if name not in names:
        names.append(name)
    if category not in categories:
        categories.append(category)
header = "%-14s" % "category" + "".join("%18s" % (n + " pairs/s") for n in names)
if len(names) > 1:
    header += "%10s" % "ratio"
print(header)
for c in categories:
    line = "%-14s" % c + "".join("%18.0f" % rate.get((n, c), float("nan")) for n in names)
    if len(names) > 1 and (names[1], c) in rate:
        line += "%10.2f" % (rate[(names[0], c)] / rate[(names[1], c)])
    print(line)
PY
