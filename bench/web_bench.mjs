// The web workbench's speed on large drawings, as a user meets it: `curvewright serve` on a
// seeded line drawing (workbench-bench --svg N), the page in headless Chromium, and the page's
// own performance measures (web/marks.js) read back. Prints medians per drawing size and how
// they compare with the goals. Nothing here is a test; nothing fails on speed.
//
//   node bench/web_bench.mjs [--build DIR] [--sizes 100000,10000] [--moves N] [--arcs N]
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { serve } from "./serve.mjs";
import { launch } from "../tests/web/browser.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  a.startsWith("--") ? [...pairs, [a.slice(2), all[i + 1]]] : pairs, []));
const build = resolve(root, args.build || "build");
const sizes = (args.sizes || "100000,10000").split(",").map(Number);
const MOVES = Number(args.moves || 60), ARCS = Number(args.arcs || 5), PANS = 3, ZOOMS = 6;
const VIEWPORT = { width: 1100, height: 800 };

// The goals at 100k paths; a 10k drawing should reach a third of each 100k figure that grows
// with the drawing. The others are the same at any size, by design: a move's answer holds what
// the tool draws, never the drawing; its paint waits for the display's next frame; a pan moves
// the drawn layer and redraws it later; a change is drawn where it is.
const GOALS = [
  ["first full drawing", "drawn", 3000, "ms", true],
  ["move -> overlay painted", "move", 16, "ms", false],
  ["received per move", "moveBytes", 4096, "B", false],
  ["arc made -> shown", "arc", 50, "ms", false],
  ["pan/zoom frame", "viewFrame", 33, "ms", false],
];

const median = (values) => {
  if (!values.length) return NaN;
  const s = [...values].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

// A seeded sequence in [0, 1): the same pointer positions on every run.
function random(seed) {
  let s = seed >>> 0;
  return () => { s = (s * 1664525 + 1013904223) >>> 0; return s / 2 ** 32; };
}

// Polls the page (its script policy refuses Playwright's string-evaluated waits).
async function waitFor(page, predicate, arg) {
  while (!(await page.evaluate(predicate, arg))) await new Promise((r) => setTimeout(r, 5));
}
const settle = (page) => waitFor(page, () => window.curvewright.idle());
const measures = async (page, name) => (await timedMeasures(page, name)).map((m) => m.duration);
// Each measure with its start (the input it measures from).
const timedMeasures = (page, name) => page.evaluate((name) => {
  const found = performance.getEntriesByName(name, "measure").map((m) => ({ start: m.startTime, duration: m.duration }));
  performance.clearMeasures(name);
  return found;
}, name);
// The display's frame interval, from the page's animation frames.
const frameInterval = (page) => page.evaluate(() => new Promise((resolve) => {
  const starts = [];
  const next = (t) => {
    starts.push(t);
    if (starts.length < 21) { requestAnimationFrame(next); return; }
    const gaps = starts.slice(1).map((s, i) => s - starts[i]).sort((a, b) => a - b);
    resolve(gaps[gaps.length >> 1]);
  };
  requestAnimationFrame(next);
}));

async function run(size, browser, work) {
  const file = join(work, `lines-${size}.svg`);
  execFileSync(join(build, "bin", "workbench-bench"), ["--svg", String(size), file], { stdio: "ignore" });
  const { child, address } = await serve(build, file, work);
  const page = await browser.newPage({ viewport: VIEWPORT });
  page.on("pageerror", (error) => console.error(`page error: ${error.message}`));
  // Bytes received per request, headers included, from the browser's own network events.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  const requests = new Map();
  cdp.on("Network.requestWillBeSent", (e) => {
    let type = null;
    try { type = JSON.parse(e.request.postData || "null")?.type ?? null; } catch { /* not an event */ }
    requests.set(e.requestId, { url: e.request.url, type, bytes: 0, done: false });
  });
  cdp.on("Network.loadingFinished", (e) => {
    const r = requests.get(e.requestId);
    if (r) { r.bytes = e.encodedDataLength; r.done = true; }
  });

  // Tasks that held the page's thread over 50 ms, from its start until the drawing is shown.
  await page.addInitScript(() => {
    window.benchLongTasks = [];
    new PerformanceObserver((list) => { for (const task of list.getEntries()) window.benchLongTasks.push(task.duration); })
      .observe({ type: "longtask", buffered: true });
  });
  await page.goto(address);
  await waitFor(page, () => window.curvewright && window.curvewright.frame() && window.curvewright.idle());
  const drawn = await measures(page, "cw:document-drawn");
  const longTasks = await page.evaluate(() => window.benchLongTasks);

  // The three-point arc tool, chosen as a user does: from its tool set's flyout.
  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button', { button: "right" });
  await page.click('.flyout [data-tool="CWR Arc by three points"]');
  await settle(page);
  const box = await page.locator("#canvas").boundingBox();
  const next = random(7);
  const somewhere = () => ({ x: box.x + 40 + next() * (box.width - 80), y: box.y + 40 + next() * (box.height - 80) });

  for (const name of ["cw:move-overlay", "cw:move-answered", "cw:move-frame"]) await measures(page, name);
  await page.evaluate(() => performance.clearResourceTimings());
  requests.clear();
  for (let i = 0; i < MOVES; ++i) {
    const p = somewhere();
    await page.mouse.move(p.x, p.y);
    await settle(page);
  }
  const move = await measures(page, "cw:move-overlay");
  // Where a move's time goes: to its answer taken, then to the start of the frame that paints it.
  const answered = new Map((await timedMeasures(page, "cw:move-answered")).map((m) => [m.start, m.duration]));
  const moveFrames = (await timedMeasures(page, "cw:move-frame")).filter((m) => answered.has(m.start));
  const frame = await frameInterval(page);
  const moveAnswered = [...answered.values()];
  const firstFrame = moveFrames.filter((m) => m.duration - answered.get(m.start) < frame).length;
  // Each move's request as the page saw it: queued until sent, then the server's answer.
  const moveRequests = await page.evaluate(() => performance.getEntriesByType("resource")
    .filter((r) => r.name.endsWith("/api/event")).map((r) => ({ queued: r.requestStart - r.startTime,
                                                                 server: r.responseStart - r.requestStart })));
  // The same moves at seeded phases of the display's frame, as a hardware pointer's arrive: the
  // loop above sends each just after the last one was painted, so every input waits out most of
  // a frame before anything can be painted.
  const phase = random(11);
  for (let i = 0; i < MOVES; ++i) {
    const p = somewhere();
    await page.evaluate((ms) => new Promise((r) => requestAnimationFrame(() => setTimeout(r, ms))), phase() * frame);
    await page.mouse.move(p.x, p.y);
    await settle(page);
  }
  const movePhased = await measures(page, "cw:move-overlay");
  await new Promise((r) => setTimeout(r, 50));
  const moveBytes = [...requests.values()].filter((r) => r.done && r.type === "move").map((r) => r.bytes);
  const otherBytes = [...requests.values()].filter((r) => r.done && r.type !== "move").reduce((s, r) => s + r.bytes, 0);

  const arc = [];
  for (let i = 0; i < ARCS; ++i) {
    const c = somewhere();
    for (const [dx, dy] of [[-30, 10], [30, 10], [0, -20]]) {
      await page.mouse.move(c.x + dx, c.y + dy);
      await settle(page);
      await page.mouse.down();
      await settle(page);
      await page.mouse.up();
      await settle(page);
    }
    arc.push(...await measures(page, "cw:change-shown"));
    await page.keyboard.press("Control+z");
    await settle(page);
    await measures(page, "cw:change-shown");
  }

  await measures(page, "cw:view-frame");
  await measures(page, "cw:redraw-slice");
  const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  for (let i = 0; i < PANS; ++i) {
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.down({ button: "middle" });
    await page.mouse.move(centre.x + 200, centre.y + 120, { steps: 30 });
    await page.mouse.up({ button: "middle" });
    await settle(page);
  }
  for (let i = 0; i < ZOOMS; ++i) {
    await page.mouse.move(centre.x, centre.y);
    for (let k = 0; k < 4; ++k) await page.mouse.wheel(0, i < ZOOMS / 2 ? -100 : 100);
    await settle(page);
  }
  const viewFrame = await measures(page, "cw:view-frame");
  const slices = await measures(page, "cw:redraw-slice");
  const mode = await page.evaluate(() => window.curvewright.document().mode);
  await page.close();
  child.kill("SIGTERM");
  return { size, mode, drawn: median(drawn), longTasks, move: median(move), movePhased: median(movePhased),
           moveAnswered: median(moveAnswered),
           moveFrame: median(moveFrames.map((m) => m.duration)), firstFrame, moveFrames: moveFrames.length, frame,
           moveQueued: median(moveRequests.map((r) => r.queued)), moveServer: median(moveRequests.map((r) => r.server)), moveBytes: median(moveBytes), arc: median(arc),
           viewFrame: median(viewFrame), viewFrameMax: Math.max(...viewFrame), sliceMax: Math.max(...slices),
           moves: move.length, otherBytes };
}

const work = mkdtempSync(join(tmpdir(), "curvewright-web-bench-"));
const browser = await launch();
const results = [];
try {
  for (const size of sizes) results.push(await run(size, browser, work));
} finally {
  await browser.close();
  rmSync(work, { recursive: true, force: true });
}

const fmt = (v, unit) => Number.isFinite(v) ? (unit === "B" ? `${Math.round(v)} B` : `${v.toFixed(1)} ms`) : "-";
console.log(`| paths | mode | ${GOALS.map(([name]) => name).join(" | ")} | pan/zoom frame max | longest redraw slice |`);
console.log(`| ---: | --- | ${GOALS.map(() => "---:").join(" | ")} | ---: | ---: |`);
for (const r of results)
  console.log(`| ${r.size} | ${r.mode} | ${GOALS.map(([, key, , unit]) => fmt(r[key], unit)).join(" | ")} | ` +
              `${fmt(r.viewFrameMax, "ms")} | ${fmt(r.sliceMax, "ms")} |`);
console.log("");
for (const r of results) {
  console.log(`${r.size}: tasks over 50 ms while loading: ${r.longTasks.length}` +
              (r.longTasks.length ? ` (longest ${fmt(Math.max(...r.longTasks), "ms")})` : ""));
  console.log(`${r.size}: move -> answer taken ${fmt(r.moveAnswered, "ms")} (request queued ${fmt(r.moveQueued, "ms")}, ` +
              `server ${fmt(r.moveServer, "ms")}); -> start of the frame painting it ${fmt(r.moveFrame, "ms")} ` +
              `(the first frame after the answer for ${r.firstFrame} of ${r.moveFrames} moves; a frame is ` +
              `${fmt(r.frame, "ms")}); -> painted ${fmt(r.move, "ms")}`);
  console.log(`${r.size}: move -> overlay painted, the input at seeded phases of the frame as a hardware ` +
              `pointer's: ${fmt(r.movePhased, "ms")}`);
}
const big = results.find((r) => r.size === 100000), small = results.find((r) => r.size === 10000);
if (big) {
  console.log("\ngoals:");
  for (const [name, key, goal, unit, grows] of GOALS) {
    const third = !small ? "" : !grows ? `; 10k ${fmt(small[key], unit)}: the same at any size` :
      `; 10k ${fmt(small[key], unit)} vs a third of 100k ${fmt(big[key] / 3, unit)}: ` +
      (small[key] <= big[key] / 3 ? "met" : "missed");
    console.log(`  ${name}: 100k ${fmt(big[key], unit)} (goal < ${fmt(goal, unit)}): ${big[key] < goal ? "met" : "missed"}${third}`);
  }
}
