// What the browser tests share: `curvewright serve` on a copy of a drawing in a working folder of
// the test file's own, Chromium driven by Playwright, and the waits and steps the tests drive the
// page with. Screenshots go to $CURVEWRIGHT_WEB_ARTIFACTS.
import { before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { copyFileSync, mkdtempSync, mkdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./browser.mjs";

export const here = dirname(fileURLToPath(import.meta.url));
export const bin = process.env.CURVEWRIGHT_BIN || join(here, "..", "..", "build", "bin");
export const artifacts = process.env.CURVEWRIGHT_WEB_ARTIFACTS || join(tmpdir(), "curvewright-web-artifacts");
mkdirSync(artifacts, { recursive: true });

// The test file's working folder, the served copy of data/start.svg in it, its server's address
// and the browser: set by serveStartDrawing.
export let work, drawing, address, browser;
const servers = [];

// `curvewright serve FILE`: the process, its address and what it said on standard error so far.
export async function startServer(file, prefs) {
  const child = spawn(join(bin, "curvewright"), ["serve", file, "--preferences", join(work, prefs)],
                      { stdio: ["ignore", "pipe", "pipe"] });
  servers.push(child);
  const started = { process: child, errors: "" };
  child.stderr.on("data", (chunk) => { started.errors += chunk; process.stderr.write(chunk); });
  started.address = await new Promise((resolve, reject) => {
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      const line = out.split("\n")[0];
      if (out.includes("\n")) resolve(line.trim());
    });
    child.on("exit", (code) => reject(new Error("the server stopped with " + code)));
  });
  assert.match(started.address, /^http:\/\/127\.0\.0\.1:\d+\/$/);
  return started;
}

// A working folder of the calling test file's own with a copy of data/start.svg, served, and the
// browser, before its tests; every server it started stopped and the folder removed after them.
export function serveStartDrawing() {
  work = mkdtempSync(join(tmpdir(), "curvewright-web-"));
  drawing = join(work, "start.svg");
  copyFileSync(join(here, "data", "start.svg"), drawing);

  before(async () => {
    ({ address } = await startServer(drawing, "prefs.json"));
    browser = await launch();
  });

  after(async () => {
    if (browser) await browser.close();
    // The servers go before their files: a save in progress finishes or removes its own.
    await Promise.all(servers.filter((child) => child.exitCode === null && child.signalCode === null).map((child) =>
      new Promise((gone) => { child.once("exit", gone); child.kill("SIGTERM"); })));
    rmSync(work, { recursive: true, force: true });
  });
}

// Polls a function in the page until it returns true. Playwright's waitForFunction evaluates a
// string there, which the page's Content-Security-Policy refuses, as it should.
export async function waitFor(page, predicate, arg) {
  while (!(await page.evaluate(predicate, arg))) await new Promise((resolve) => setTimeout(resolve, 10));
}

export async function openPage(name, at = address) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  page.on("pageerror", (error) => assert.fail(`${name}: the page threw ${error.message}`));
  await page.goto(at);
  await waitFor(page, () => window.curvewright && window.curvewright.frame() && window.curvewright.idle());
  return page;
}

export const settle = (page) => waitFor(page, () => window.curvewright.idle());

export const frame = (page) => page.evaluate(() => window.curvewright.frame());

export const shot = (page, name) => page.screenshot({ path: join(artifacts, name + ".png") });

// Moves the mouse to a point of the page and clicks there, the page settling after each step.
export async function clickAtPagePoint(page, p) {
  await page.mouse.move(p.x, p.y);
  await settle(page);
  await page.mouse.down();
  await settle(page);
  await page.mouse.up();
  await settle(page);
}

// The same at an artwork point (y up).
export async function clickAt(page, x, y) {
  await clickAtPagePoint(page, await page.evaluate(([x, y]) => window.curvewright.toPage(x, y), [x, y]));
}

export const pathCount = (svg) => (svg.match(/<path\b/g) || []).length;

// The drawing as Save writes it, and the page's own copy of it (mode, revision, items or SVG).
export const fileText = (page) => page.evaluate(async () => (await fetch("/api/document.svg")).text());

export const shown = (page) => page.evaluate(() => window.curvewright.document());

// What the page draws: the items of its copy (canvas) or the paths of its SVG, once that revision is drawn.
export async function shownPaths(page) {
  const copy = await shown(page);
  assert.equal(copy.drawnRevision, copy.revision, "the copy held is the one drawn");
  return copy.mode === "canvas" ? copy.items.length : page.locator("#document-layer path").count();
}

// Starts a test from a drawing of its own, as File > Open does.
export async function openDrawing(page, svg, name) {
  const result = await page.evaluate(async ([svg, name]) => {
    const response = await fetch("/api/event", { method: "POST", headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ type: "open", svg, name }) });
    return response.status;
  }, [svg, name]);
  assert.equal(result, 200);
  await page.reload();
  await waitFor(page, () => window.curvewright.frame() && window.curvewright.idle());
}

// A served drawing of its own for a test: a copy of a fixture (or the given text) under `name`.
export async function serveCopy(name, text, prefs) {
  const file = join(work, name);
  writeFileSync(file, text);
  return { file, ...(await startServer(file, prefs)) };
}

// A press at one artwork point, a drag in steps and a release at another.
export async function dragBetween(page, from, to) {
  const a = await page.evaluate(([x, y]) => window.curvewright.toPage(x, y), from);
  const b = await page.evaluate(([x, y]) => window.curvewright.toPage(x, y), to);
  await page.mouse.move(a.x, a.y);
  await settle(page);
  await page.mouse.down();
  await settle(page);
  await page.mouse.move(b.x, b.y, { steps: 8 });
  await settle(page);
  await page.mouse.up();
  await settle(page);
}
