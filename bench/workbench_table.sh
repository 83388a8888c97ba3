#!/usr/bin/env bash
# Runs the workbench benchmarks pinned to one core and prints one table: events through PIMain
# per tool and drawing size, the hit test and snapping alone, SVG reading and writing, and the
# one-process figures (load + save of the 100k-path SVG, peak resident memory).
#
# usage: bench/workbench_table.sh [BUILD_DIR] [-- extra Google Benchmark flags]
# env:   CPU (core to pin, default 3), RUNS (repetitions, default 5), FILTER (benchmark regex)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
[ $# -gt 0 ] && shift
[ "${1:-}" = "--" ] && shift
cpu=${CPU:-3}
runs=${RUNS:-5}
bin=$build/bin/workbench-bench
cmake --build "$build" --target workbench-bench -j"$(nproc)" >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

taskset -c "$cpu" "$bin" --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_filter="${FILTER:-.}" \
  --benchmark_out="$work/bench.json" --benchmark_out_format=json "$@" >/dev/null

"$bin" --svg 100000 "$work/lines-100k.svg" >"$work/svg.txt"
for _ in $(seq "$runs"); do taskset -c "$cpu" "$bin" --io "$work/lines-100k.svg" "$work/out.svg"; done >"$work/io.txt"
cmp -s "$work/lines-100k.svg" "$work/out.svg" && same="yes" || same="NO"
for _ in $(seq "$runs"); do taskset -c "$cpu" "$bin" --memory 100000; done >"$work/memory.txt"
# The same load and save by the command line, as a user runs it: the whole process, module loaded.
cmake --build "$build" --target curvewright curvewright-plugin -j"$(nproc)" >/dev/null
echo "# nothing to do" >"$work/empty.cws"
python3 - "$work" "$runs" "$cpu" "$build/bin/curvewright" <<'PY' >"$work/cli.txt"
import resource, subprocess, sys, time
work, runs, cpu, cli = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
for _ in range(runs):
    start = time.perf_counter()
    # One child per run: ru_maxrss of the children is then the peak of the largest of them.
    subprocess.run(["taskset", "-c", cpu, cli, "run", f"{work}/empty.cws", "--in", f"{work}/lines-100k.svg",
                    "--out", f"{work}/cli-out.svg"], check=True)
    print("wall %.1f ms" % ((time.perf_counter() - start) * 1e3))
print("peak %.1f MB" % (resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024))
PY
cmp -s "$work/lines-100k.svg" "$work/cli-out.svg" && cli_same="yes" || cli_same="NO"

# The same 100k Join Paths pieces written in every layout of chains_to_svg.py: load + save in
# one process, and `curvewright join` as a user runs it (whole process, module loaded).
layouts=(indented flat oneline nested group layers)
python3 bench/gen_chains.py 100000 --out "$work/chains.txt" >/dev/null
for layout in "${layouts[@]}"; do
  python3 bench/chains_to_svg.py "$work/chains.txt" --layout "$layout" --out "$work/chains-$layout.svg" >/dev/null
done
python3 - "$work" "$runs" "$cpu" "$build/bin" "${layouts[@]}" <<'PY' >"$work/layouts.txt"
import filecmp, os, re, statistics, subprocess, sys, time
work, runs, cpu, bin_dir, layouts = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5:]
def run(command):
    """Wall time in ms and peak resident MB of one child, its standard output."""
    start = time.perf_counter()
    child = subprocess.Popen(["taskset", "-c", cpu] + command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    out = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1e3
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit("failed: " + " ".join(command))
    return wall, usage.ru_maxrss / 1024, out
for layout in layouts:
    svg = f"{work}/chains-{layout}.svg"
    io = [run([f"{bin_dir}/workbench-bench", "--io", svg, f"{work}/io-out.svg"])[2] for _ in range(runs)]
    total = statistics.median(float(re.search(r"total ([\d.]+) ms", t).group(1)) for t in io)
    peak = statistics.median(float(re.search(r"peak resident ([\d.]+) MB", t).group(1)) for t in io)
    same = "yes" if filecmp.cmp(svg, f"{work}/io-out.svg", shallow=False) else "NO"
    # Its own empty store: the stored join settings of whoever runs it would change what is timed.
    with open(f"{work}/prefs.json", "w") as store:
        store.write("{}")
    joins = [run([f"{bin_dir}/curvewright", "join", svg, "-o", f"{work}/joined.svg", "--preferences",
                  f"{work}/prefs.json"]) for _ in range(runs)]
    print("%-9s %9.2f MB %12.0f ms %8.0f MB %6s %12.0f ms %8.0f MB" % (
        layout, os.path.getsize(svg) / 1e6, total, peak, same,
        statistics.median(j[0] for j in joins), statistics.median(j[1] for j in joins)))
PY

python3 - "$work" "$same" "$cli_same" <<'PY'
import json, re, statistics, sys
work, same, cli_same = sys.argv[1], sys.argv[2], sys.argv[3]
data = json.load(open(f"{work}/bench.json"))
rows = {}
# One run gives no aggregates: its single figure is the median then.
single = all(b.get("run_type") != "aggregate" for b in data["benchmarks"])
for b in data["benchmarks"]:
    if b.get("aggregate_name") != "median" and not single:
        continue
    name = re.sub(r"/(manual_time|iterations:\d+)", "", b["run_name"])
    base, size = name.rsplit("/", 1)
    unit = {"us": 1.0, "ms": 1e3, "ns": 1e-3}[b["time_unit"]]
    rows.setdefault(base, {})[int(size)] = b["real_time"] * unit
sizes = sorted({s for r in rows.values() for s in r})
print("median time in microseconds (%s runs, one pinned core)" % data["benchmarks"][0].get("repetitions", "?"))
head = "%-52s" % "benchmark" + "".join("%12s" % f"{s:,}" for s in sizes) + "   100k/100"
print(head)
print("-" * len(head))
for base in rows:
    r = rows[base]
    ratio = "%9.1fx" % (r[sizes[-1]] / r[sizes[0]]) if len(sizes) > 1 and sizes[0] in r and sizes[-1] in r else ""
    print("%-52s" % base + "".join("%12.1f" % r[s] if s in r else "%12s" % "" for s in sizes) + "  " + ratio)
def med(pattern, path):
    vals = [float(m) for m in re.findall(pattern, open(path).read())]
    return statistics.median(vals) if vals else float("nan")
print()
print("the line drawing:", open(f"{work}/svg.txt").read().strip().split(": ", 1)[1])
print("load + save, one process: read %.0f ms, save %.0f ms, total %.0f ms, peak %.0f MB; output identical: %s" % (
    med(r"read ([\d.]+) ms", f"{work}/io.txt"), med(r"save ([\d.]+) ms", f"{work}/io.txt"),
    med(r"total ([\d.]+) ms", f"{work}/io.txt"), med(r"peak resident ([\d.]+) MB", f"{work}/io.txt"), same))
print("load + save, curvewright run (whole process, module loaded): %.0f ms, peak %.0f MB; output identical: %s" % (
    med(r"wall ([\d.]+) ms", f"{work}/cli.txt"), med(r"peak ([\d.]+) MB", f"{work}/cli.txt"), cli_same))
print("workbench holding the 100k-path curve drawing, module loaded: peak %.0f MB" %
      med(r"peak resident ([\d.]+) MB", f"{work}/memory.txt"))
print()
print("the 100k Join Paths pieces in each layout (bench/chains_to_svg.py; medians)")
print("%-9s %12s %15s %11s %6s %15s %11s" % ("layout", "file", "load+save", "peak", "same", "join", "join peak"))
for line in open(f"{work}/layouts.txt"):
    print(line.rstrip())
PY
