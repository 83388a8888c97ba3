// A marquee over every path of a large drawing, as the page sends it: one "select" event naming
// every id, then one naming none, against `curvewright serve` on a seeded line drawing
// (workbench-bench --svg N). Prints the medians of the host thread's time (the frame's
// Server-Timing) and of the whole request as this client sees it. Nothing here is a test.
//
//   node bench/select_bench.mjs [--build DIR] [--sizes 100000,20000] [--runs N] [--core C]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./serve.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs, []));
const build = resolve(root, args.build || "build");
const sizes = (args.sizes || "100000,20000").split(",").map(Number);
const RUNS = Number(args.runs || 15);
const core = args.core ?? "13";  // the server alone on one core; the client runs elsewhere

const median = (values) => {
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// Posts an event as the page does (holding the revisions it has seen) and times it.
async function post(address, event) {
  const start = performance.now();
  const response = await fetch(address + "api/event", {
    method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(event),
  });
  const frame = await response.json();
  const took = performance.now() - start;
  if (frame.error) throw new Error(`${event.type}: ${frame.error}`);
  const host = Number(/host;dur=([\d.]+)/.exec(response.headers.get("server-timing") || "")?.[1]);
  return { frame, host, took };
}

async function run(size, work) {
  const file = join(work, `lines-${size}.svg`);
  execFileSync(join(build, "bin", "workbench-bench"), ["--svg", String(size), file], { stdio: "ignore" });
  const { child, address } = await serve(build, file, work, ["taskset", "-c", core]);
  try {
    const { frame } = await post(address, { type: "state" });
    const seen = { revision: frame.revision, static: frame.staticRevision, layers: frame.layersRevision };
    const ids = Array.from({ length: size }, (_, i) => `path${i + 1}`);
    const figures = { select: [], selectTook: [], deselect: [], deselectTook: [] };
    for (let run = 0; run < RUNS; ++run) {
      const chosen = await post(address, { type: "select", ids, seen });
      // The drawing's one group is selected with its paths.
      if (chosen.frame.selection?.length !== size + 1)
        throw new Error(`the marquee selected ${chosen.frame.selection?.length} of ${size} paths and their group`);
      figures.select.push(chosen.host);
      figures.selectTook.push(chosen.took);
      const none = await post(address, { type: "select", ids: [], seen });
      figures.deselect.push(none.host);
      figures.deselectTook.push(none.took);
    }
    const ms = (values) => median(values).toFixed(1).padStart(7) + " ms";
    console.log(`${String(size).padStart(7)} paths  select all: host ${ms(figures.select)}, request ${ms(figures.selectTook)}` +
                `   select none: host ${ms(figures.deselect)}, request ${ms(figures.deselectTook)}`);
  } finally {
    child.kill("SIGTERM");
  }
}

const work = mkdtempSync(join(tmpdir(), "cw-select-bench-"));
try {
  console.log(`marquee of every path, medians of ${RUNS} (server on core ${core})`);
  for (const size of sizes) await run(size, work);
} finally {
  rmSync(work, { recursive: true, force: true });
}
