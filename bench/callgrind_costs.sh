#!/usr/bin/env bash
# Load-independent cost of IntersectCurves: instructions executed inside it (callees included)
# per pair, per category, counted by callgrind over one untimed pass (--counts).
# usage: bench/callgrind_costs.sh [intersection-bench flags, e.g. --corpus FILE]
# BENCH_BIN selects the executable (default build-bench/bin/intersection-bench).
set -euo pipefail
bin=${BENCH_BIN:-build-bench/bin/intersection-bench}
command -v valgrind >/dev/null || { echo "callgrind_costs: valgrind is not installed" >&2; exit 2; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

categories=$("$bin" --counts "$@" | awk 'NR > 2 && $1 != "all" { print $1 }')
printf '%-14s %6s %14s %12s\n' category pairs instructions per_pair
for c in $categories; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$c.out" --collect-atstart=no \
    --toggle-collect='geometry::IntersectCurves*' "$bin" --counts --category "$c" "$@" >"$out/$c.txt" 2>/dev/null
  ir=$(awk '/^(summary|totals):/ { print $2; exit }' "$out/$c.out")
  pairs=$(awk -v c="$c" '$1 == c { print $2 }' "$out/$c.txt")
  awk -v c="$c" -v p="$pairs" -v ir="$ir" 'BEGIN { printf "%-14s %6d %14d %12.0f\n", c, p, ir, ir / p }'
done
