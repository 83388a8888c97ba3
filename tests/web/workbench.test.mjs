// The web workbench in a real browser: `curvewright serve` on a copy of a drawing, Chromium
// driven by Playwright. Each test leaves a screenshot in $CURVEWRIGHT_WEB_ARTIFACTS.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { execFileSync } from "node:child_process";
import { closeSync, constants as fsConstants, copyFileSync, mkdtempSync, mkdirSync, openSync, readFileSync, readSync,
         rmSync, unlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const bin = process.env.CURVEWRIGHT_BIN || join(here, "..", "..", "build", "bin");
const artifacts = process.env.CURVEWRIGHT_WEB_ARTIFACTS || join(tmpdir(), "curvewright-web-artifacts");
mkdirSync(artifacts, { recursive: true });

const work = mkdtempSync(join(tmpdir(), "curvewright-web-"));
const drawing = join(work, "start.svg");
copyFileSync(join(here, "data", "start.svg"), drawing);

let server, address, browser;
const servers = [];

// `curvewright serve FILE`: the process, its address and what it said on standard error so far.
async function startServer(file, prefs) {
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

before(async () => {
  ({ process: server, address } = await startServer(drawing, "prefs.json"));
  browser = await launch();
});

after(async () => {
  if (browser) await browser.close();
  // The servers go before their files: a save in progress finishes or removes its own.
  await Promise.all(servers.filter((child) => child.exitCode === null && child.signalCode === null).map((child) =>
    new Promise((gone) => { child.once("exit", gone); child.kill("SIGTERM"); })));
  rmSync(work, { recursive: true, force: true });
});

// Polls a function in the page until it returns true. Playwright's waitForFunction evaluates a
// string there, which the page's Content-Security-Policy refuses, as it should.
async function waitFor(page, predicate, arg) {
  while (!(await page.evaluate(predicate, arg))) await new Promise((resolve) => setTimeout(resolve, 10));
}

async function openPage(name, at = address) {
  const page = await browser.newPage({ viewport: { width: 1100, height: 800 } });
  page.on("pageerror", (error) => assert.fail(`${name}: the page threw ${error.message}`));
  await page.goto(at);
  await waitFor(page, () => window.curvewright && window.curvewright.frame() && window.curvewright.idle());
  return page;
}

const settle = (page) => waitFor(page, () => window.curvewright.idle());
const frame = (page) => page.evaluate(() => window.curvewright.frame());
const shot = (page, name) => page.screenshot({ path: join(artifacts, name + ".png") });

// Moves the mouse to an artwork point (y up) and clicks there.
async function clickAt(page, x, y) {
  const p = await page.evaluate(([x, y]) => window.curvewright.toPage(x, y), [x, y]);
  await page.mouse.move(p.x, p.y);
  await settle(page);
  await page.mouse.down();
  await settle(page);
  await page.mouse.up();
  await settle(page);
}

const pathCount = (svg) => (svg.match(/<path\b/g) || []).length;
// The drawing as Save writes it, and the page's own copy of it (mode, revision, items or SVG).
const fileText = (page) => page.evaluate(async () => (await fetch("/api/document.svg")).text());
const shown = (page) => page.evaluate(() => window.curvewright.document());
// What the page draws: the items of its copy (canvas) or the paths of its SVG, once that revision is drawn.
async function shownPaths(page) {
  const copy = await shown(page);
  assert.equal(copy.drawnRevision, copy.revision, "the copy held is the one drawn");
  return copy.mode === "canvas" ? copy.items.length : page.locator("#document-layer path").count();
}

// Starts a test from a drawing of its own, as File > Open does.
async function openDrawing(page, svg, name) {
  const result = await page.evaluate(async ([svg, name]) => {
    const response = await fetch("/api/event", { method: "POST", headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ type: "open", svg, name }) });
    return response.status;
  }, [svg, name]);
  assert.equal(result, 200);
  await page.reload();
  await waitFor(page, () => window.curvewright.frame() && window.curvewright.idle());
}

test("an arc drawn by three clicks is a new path of the document, undone and redone", async () => {
  const page = await openPage("arc");
  const before = pathCount(await fileText(page));
  const shownBefore = await shownPaths(page);
  // The arc tools share a set led by the centre-start-end arc; pick the three-point one from it.
  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button', { button: "right" });
  await page.click('.flyout [data-tool="CWR Arc by three points"]');
  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button');
  await settle(page);
  assert.equal((await frame(page)).tool, "CWR Arc by three points");
  await clickAt(page, 100, 100);
  await clickAt(page, 300, 100);
  const p = await page.evaluate(() => window.curvewright.toPage(200, 180));
  await page.mouse.move(p.x, p.y);
  await settle(page);
  const preview = await frame(page);
  assert.ok(preview.annotations.some((a) => a.primitives.some((q) => q.kind === "line")), "the arc is previewed");
  await shot(page, "arc-preview");
  await clickAt(page, 200, 180);
  let now = await frame(page);
  assert.equal(pathCount(await fileText(page)), before + 1);
  assert.equal(now.undo, "Undo Arc");
  assert.equal(await shownPaths(page), shownBefore + 1);
  await shot(page, "arc-drawn");

  await page.keyboard.press("Control+z");
  await settle(page);
  now = await frame(page);
  assert.equal(pathCount(await fileText(page)), before);
  assert.equal(await shownPaths(page), shownBefore);
  assert.equal(now.redo, "Redo Arc");
  await page.keyboard.press("Control+Shift+z");
  await settle(page);
  assert.equal(pathCount(await fileText(page)), before + 1);
  assert.equal(await shownPaths(page), shownBefore + 1);
  await page.close();
});

test("Save writes the served file, and a reload shows what was saved", async () => {
  const page = await openPage("save");
  const text = await fileText(page);
  const copy = await shown(page);
  await page.click('[data-menu="file"] .menu-title');
  await page.click('[data-action="save"]');
  await settle(page);
  assert.equal(readFileSync(drawing, "utf8"), text);
  await page.reload();
  await waitFor(page, () => window.curvewright.frame() && window.curvewright.idle());
  assert.equal(await fileText(page), text);
  const reloaded = await shown(page);
  assert.deepEqual([reloaded.mode, reloaded.items, reloaded.svg], [copy.mode, copy.items, copy.svg]);
  await shot(page, "saved-and-reloaded");
  await page.close();
});

test("the About dialog is built from the module's template and closes with OK", async () => {
  const page = await openPage("about");
  await page.click('[data-menu="help"] .menu-title');
  await page.click('[data-menu-item="HelpAboutCurvewright"]');
  await page.waitForSelector("#dialog-backdrop:not([hidden])");
  const about = (await frame(page)).dialog;
  assert.equal(about.name, "AboutDialog");
  assert.ok(about.drawn.some((p) => p.kind === "picture" && p.resourceId === 16100), "the About picture is drawn");
  assert.equal(await page.locator('#dialog-body img.dialog-picture[src="/pictures/16100.svg"]').count(), 1);
  await shot(page, "about");
  await page.click('#dialog-body [data-item="1"]');
  await settle(page);
  assert.equal((await frame(page)).dialog, null);
  assert.ok(await page.locator("#dialog-backdrop").isHidden());
  await page.close();
});

// Raw HTTP, as a hostile page or program would send it.
function raw({ method = "GET", path = "/", host, body, headers = {} }) {
  const url = new URL(address);
  return new Promise((resolve, reject) => {
    const req = request({ host: url.hostname, port: url.port, method, path,
      headers: { Host: host ?? url.host, ...headers } }, (res) => {
      res.resume();
      res.on("end", () => resolve(res.statusCode));
    });
    req.on("error", reject);
    if (body) req.write(body);
    req.end();
  });
}

test("hostile requests are refused and leave the document as it was", async () => {
  const page = await openPage("hostile");
  const before = await fileText(page);
  const cases = [
    { name: "a foreign Host header (DNS rebinding)", request: { host: "attacker.example:80" }, status: 403 },
    { name: "an event from another site's page", request: { method: "POST", path: "/api/event",
      headers: { Origin: "http://attacker.example" }, body: '{"type":"undo"}' }, status: 403 },
    { name: "a path that climbs out", request: { path: "/../../etc/passwd" }, status: 404 },
    { name: "an encoded climb", request: { path: "/icons/..%2f..%2fresources.json" }, status: 404 },
    { name: "a malformed event", request: { method: "POST", path: "/api/event", body: "{not json" }, status: 400 },
    { name: "an unknown event", request: { method: "POST", path: "/api/event", body: '{"type":"format-disk"}' },
      status: 422 },
    { name: "an oversized body", request: { method: "POST", path: "/api/event",
      headers: { "Content-Type": "application/json", "Content-Length": String(33 * 1024 * 1024) },
      body: "x".repeat(33 * 1024 * 1024) }, status: 413 },
  ];
  for (const c of cases) assert.equal(await raw(c.request), c.status, c.name);
  await page.reload();
  await waitFor(page, () => window.curvewright.frame() && window.curvewright.idle());
  assert.equal(await fileText(page), before);
  await page.close();
});

test("trim: the selection tool picks the cutter, a click on the other line cuts it back to the crossing", async () => {
  const page = await openPage("trim");
  // line-b runs from (60, 120) to (200, 240) and crosses line-a, (60, 240) to (200, 120), at (130, 180).
  await page.click('[data-tool="Selection"]');
  const onCutter = await page.evaluate(() => window.curvewright.toPage(165, 210));
  await page.mouse.click(onCutter.x, onCutter.y);
  await settle(page);
  assert.deepEqual((await frame(page)).selection, ["line-b"]);
  await page.click('.tool-set[data-leader="CWR Trim"] > .tool-button');
  await settle(page);
  const onPiece = await page.evaluate(() => window.curvewright.toPage(80, 240 - 20 * 120 / 140));
  await page.mouse.move(onPiece.x, onPiece.y);
  await settle(page);
  const hover = await frame(page);
  assert.ok(hover.annotations.some((a) => a.annotator === "CWR Trim" && a.primitives.length > 0), "the piece that would go is highlighted");
  await shot(page, "trim-highlight");
  await page.mouse.down();
  await settle(page);
  await page.mouse.up();
  await settle(page);
  const after = await frame(page);
  assert.equal(after.undo, "Undo Trim");
  // line-a now starts at the crossing: file coordinates (130, 300 - 180).
  const d = /id="line-a"[^>]*\sd="([^"]+)"|\sd="([^"]+)"[^>]*id="line-a"/.exec(await fileText(page));
  assert.ok(d, "line-a is still there");
  const numbers = (d[1] || d[2]).match(/-?\d+(\.\d+)?/g).map(Number);
  assert.ok(numbers.some((n, i) => i % 2 === 0 && Math.abs(n - 130) < 0.01 && Math.abs(numbers[i + 1] - 120) < 0.01),
            "an end of line-a is on the crossing: " + (d[1] || d[2]));
  await shot(page, "trim-done");
  await page.keyboard.press("Control+z");
  await settle(page);
  assert.equal((await frame(page)).redo, "Redo Trim");
  await page.close();
});

test("fillet: the radius typed into the dialog changes the live preview, OK makes one rounded path", async () => {
  const page = await openPage("fillet");
  await openDrawing(page, readFileSync(join(here, "data", "start.svg"), "utf8"), "start.svg");
  await page.click('.tool-set[data-leader="CWR Fillet"] > .tool-button');
  await settle(page);
  assert.equal((await frame(page)).tool, "CWR Fillet");
  // The left legs of the two crossing lines (they cross at (130, 180)).
  await clickAt(page, 80, 240 - 20 * 120 / 140);
  await clickAt(page, 80, 120 + 20 * 120 / 140);
  await page.waitForSelector("#dialog-backdrop:not([hidden])");
  const opened = await frame(page);
  const openedText = await fileText(page);
  assert.equal(opened.dialog.title, "Fillet options");
  await shot(page, "fillet-dialog");
  const field = page.locator('#dialog-body [data-item="4"]');
  await field.fill("20");
  await field.press("Tab");  // commits the field; Enter would also press OK
  await settle(page);
  const changed = await frame(page);
  assert.notEqual(changed.revision, opened.revision);
  assert.notEqual(await fileText(page), openedText, "the preview follows the new radius");
  await shot(page, "fillet-preview-20");
  await page.click('#dialog-body [data-item="1"]');
  await settle(page);
  const done = await frame(page);
  assert.equal(done.dialog, null);
  const doneText = await fileText(page);
  assert.ok(!/id="line-a"/.test(doneText) && !/id="line-b"/.test(doneText), "both lines are replaced");
  assert.equal(pathCount(doneText), pathCount(readFileSync(join(here, "data", "start.svg"), "utf8")) - 1);
  assert.equal(done.selection.length, 1, "the new path is selected");
  await shot(page, "fillet-done");
  await page.close();
});

test("Join Paths from the Object menu welds two lines 0.1 pt apart", async () => {
  const page = await openPage("join");
  await openDrawing(page, `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 400 200">
  <path id="left" d="M 50,100 L 200,100" fill="none" stroke="#000"/>
  <path id="right" d="M 200.1,100 L 350,100" fill="none" stroke="#000"/>
</svg>`, "two-lines.svg");
  await page.click('[data-tool="Selection"]');
  const box = await page.locator("#canvas").boundingBox();
  await page.mouse.move(box.x + 5, box.y + 5);
  await page.mouse.down();
  await page.mouse.move(box.x + box.width - 5, box.y + box.height - 5, { steps: 4 });
  await page.mouse.up();
  await settle(page);
  assert.deepEqual([...(await frame(page)).selection].sort(), ["left", "right"]);
  await page.click('[data-menu="object"] .menu-title');
  await page.click('[data-menu-item="CurvewrightJoinPaths"]');
  await page.waitForSelector("#dialog-backdrop:not([hidden])");
  assert.equal((await frame(page)).dialog.name, "JoinPathsDialog");
  await shot(page, "join-dialog");
  await page.click('#dialog-body [data-item="1"]');
  await settle(page);
  assert.equal(pathCount(await fileText(page)), 1, "one path");
  await shot(page, "join-done");
  await page.keyboard.press("Control+z");
  await settle(page);
  assert.equal(pathCount(await fileText(page)), 2, "undo brings both back");
  await page.close();
});

test("Join Paths refuses a weld distance its field cannot hold, and joining nothing changes nothing", async () => {
  const page = await openPage("join-nothing");
  await openDrawing(page, `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 400 200">
  <path id="left" d="M 50,100 L 150,100" fill="none" stroke="#000"/>
  <path id="right" d="M 250,100 L 350,100" fill="none" stroke="#000"/>
</svg>`, "far-apart.svg");
  const openedText = await fileText(page);
  await page.evaluate(() => fetch("/api/event", { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ type: "select", ids: ["left", "right"] }) }));
  await page.click('[data-menu="object"] .menu-title');
  await page.click('[data-menu-item="CurvewrightJoinPaths"]');
  await page.waitForSelector("#dialog-backdrop:not([hidden])");
  const field = page.locator('#dialog-body [data-item="4"]');
  const before = await field.inputValue();
  await field.fill("1e39");
  await field.press("Tab");
  await settle(page);
  assert.match(await page.locator("#message").textContent(), /cannot hold 1e\+39/);
  assert.equal(await field.inputValue(), before, "the field keeps its value");
  await shot(page, "join-refused-weld");
  await page.click('#dialog-body [data-item="1"]');
  await settle(page);
  const done = await frame(page);
  assert.equal(done.dialog, null);
  assert.equal(done.undo, null, "nothing joined, nothing to undo");
  assert.equal(await fileText(page), openedText, "both paths are written as they were");
  await page.close();
});

test("a second server on the same port is refused instead of sharing it", async () => {
  const port = new URL(address).port;
  const second = spawn(join(bin, "curvewright"), ["serve", "--port", port, "--preferences", join(work, "prefs2.json")],
                       { stdio: ["ignore", "pipe", "pipe"] });
  let errors = "";
  second.stderr.on("data", (chunk) => { errors += chunk; });
  const code = await new Promise((resolve) => second.on("exit", resolve));
  assert.equal(code, 1);
  assert.match(errors, /cannot listen on 127\.0\.0\.1:\d+/);
});

// ---- what a drawing holds never runs; Save writes only the file it names ---------------------

// A served drawing of its own for a test: a copy of a fixture (or the given text) under `name`.
async function serveCopy(name, text, prefs) {
  const file = join(work, name);
  writeFileSync(file, text);
  return { file, ...(await startServer(file, prefs)) };
}

// Chooses a file in File > Open as the user does.
async function chooseFile(page, name, text) {
  await page.click('[data-menu="file"] .menu-title');
  const [chooser] = await Promise.all([page.waitForEvent("filechooser"), page.click('[data-action="open"]')]);
  await chooser.setFiles({ name, mimeType: "image/svg+xml", buffer: Buffer.from(text) });
  await waitFor(page, (name) => window.curvewright.frame().fileName === name && window.curvewright.idle(), name);
}

// Every request the page sends that a drawing's script would have sent.
function watchHostileRequests(page) {
  const seen = [];
  page.on("request", (request) => {
    let event = null;
    try { event = JSON.parse(request.postData() || "null"); } catch { /* not an event */ }
    if (event && event.hostile) seen.push(event.hostile);
  });
  return seen;
}

// Lets what a drawing started come to pass: a broken image's error and two animation frames
// (an animation begins on the first).
const letItRun = (page) => page.evaluate(() => new Promise((resolve) => {
  const probe = new Image();
  probe.onerror = probe.onload = () => requestAnimationFrame(() => requestAnimationFrame(resolve));
  probe.src = "missing.png?probe";
}));

test("a hostile drawing, served or opened, runs nothing in the page and posts nothing", async () => {
  const hostile = readFileSync(join(here, "data", "hostile.svg"), "utf8");
  const served = await serveCopy("hostile.svg", hostile, "prefs-hostile.json");
  const page = await openPage("hostile-drawing", served.address);
  const posted = watchHostileRequests(page);
  await letItRun(page);
  // The link, clicked with the selection tool, goes nowhere.
  const box = await page.locator("#link-box").boundingBox();
  await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
  await settle(page);
  await letItRun(page);
  assert.equal(await page.evaluate(() => window.hostile), undefined, "nothing of the served drawing ran");
  const copy = await shown(page);
  assert.equal(copy.mode, "canvas", "the paths are items, the image and the link svg parts");
  assert.ok(copy.items.some((it) => it.id === "line"), "the drawing is shown");
  assert.ok(copy.parts.length > 0 && await page.locator("#document-layer > svg.part #link-box").count() === 1);
  for (const part of copy.parts)
    assert.doesNotMatch(part.svg, /onload|onerror|onbegin|<script|<foreignObject|javascript:/,
                        "the page is sent the drawing without what could run");
  assert.equal(readFileSync(served.file, "utf8"), hostile, "nothing was saved");
  await shot(page, "hostile-served");

  // Save keeps the user's content: only what the page shows is made inert.
  await page.click('[data-menu="file"] .menu-title');
  await page.click('[data-action="save"]');
  await settle(page);
  assert.equal(readFileSync(served.file, "utf8"), hostile);

  // The same drawing through File > Open, on a second page.
  const start = readFileSync(drawing, "utf8");
  const second = await openPage("hostile-opened", served.address);
  const postedToo = watchHostileRequests(second);
  await chooseFile(second, "opened-hostile.svg", hostile);
  await letItRun(second);
  assert.equal(await second.evaluate(() => window.hostile), undefined, "nothing of the opened drawing ran");
  assert.deepEqual([...posted, ...postedToo], []);
  assert.equal(readFileSync(served.file, "utf8"), hostile, "the served file was not replaced");
  assert.equal(readFileSync(drawing, "utf8"), start);

  // Markup that got in some other way still could not run: the page allows only its own script.
  await second.evaluate(() => document.body.insertAdjacentHTML("beforeend",
    '<img src="missing.png" onerror="window.hostile = [\'inline\']"><a id="js" href="javascript:window.hostile=[\'link\']">x</a>'));
  await second.click("#js");
  await letItRun(second);
  assert.equal(await second.evaluate(() => window.hostile), undefined, "the page refuses inline script");
  await page.close();
  await second.close();
});

test("Save writes only the served file: after File > Open the page names the opened file and offers Save As", async () => {
  const served = await serveCopy("served-before-open.svg", readFileSync(join(here, "data", "start.svg"), "utf8"),
                                 "prefs-open.json");
  const before = readFileSync(served.file, "utf8");
  const page = await openPage("open-then-save", served.address);
  assert.equal(await page.locator("#file-name").textContent(), "served-before-open.svg");
  assert.equal(await page.locator("#menu-save").isDisabled(), false);
  const mine = `<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
  <path id="mine" d="M 10,10 L 190,190" fill="none" stroke="#000"/>
</svg>`;
  await chooseFile(page, "mine.svg", mine);
  const opened = await frame(page);
  assert.equal(opened.canSave, false);
  assert.equal(opened.savePath, null);
  assert.match(await page.locator("#file-name").textContent(), /^mine\.svg\b/);
  assert.equal(await page.locator("#menu-save").isDisabled(), true, "Save is not offered for the served path");
  // Even asked to, the server does not write the opened drawing over the served file.
  const refused = await page.evaluate(async () => (await fetch("/api/event", { method: "POST",
    headers: { "Content-Type": "application/json" }, body: JSON.stringify({ type: "save" }) })).json());
  assert.match(refused.error, /opened from this computer.*Save As/);
  assert.equal(readFileSync(served.file, "utf8"), before);
  // Save As downloads the opened drawing under its own name.
  await page.click('[data-menu="file"] .menu-title');
  const [download] = await Promise.all([page.waitForEvent("download"), page.click('[data-action="saveAs"]')]);
  assert.equal(download.suggestedFilename(), "mine.svg");
  assert.equal(readFileSync(await download.path(), "utf8"), mine);
  await shot(page, "opened-file");
  await page.close();
});

test("Save refuses a file another program changed since it was loaded, and offers Save As", async () => {
  const original = readFileSync(join(here, "data", "start.svg"), "utf8");
  const served = await serveCopy("changed-elsewhere.svg", original, "prefs-changed.json");
  const page = await openPage("changed-elsewhere", served.address);
  const save = async () => {
    await page.click('[data-menu="file"] .menu-title');
    await page.click('[data-action="save"]');
    await settle(page);
    return (await page.locator("#message").textContent()) || "";
  };
  const cases = [
    { name: "the same bytes written again", write: original, saved: true },
    { name: "other bytes of the same size", write: original.replace("#999999", "#999998"), saved: false },
    { name: "a longer file", write: original + "<!-- another program -->\n", saved: false },
  ];
  for (const c of cases) {
    writeFileSync(served.file, c.write);
    const said = await save();
    if (c.saved) {
      assert.match(said, /^saved /, c.name);
      assert.equal(readFileSync(served.file, "utf8"), original, c.name);
    } else {
      assert.match(said, /was changed by another program since it was loaded/, c.name);
      assert.equal(readFileSync(served.file, "utf8"), c.write, c.name + ": the other program's file is kept");
      assert.equal(await page.locator("#message button").textContent(), "Save As (download)", c.name);
    }
    writeFileSync(served.file, original);
  }
  writeFileSync(served.file, original + "\n");
  await save();
  const [download] = await Promise.all([page.waitForEvent("download"), page.click("#message button")]);
  assert.equal(readFileSync(await download.path(), "utf8"), original, "Save As keeps this drawing");
  await page.close();
});

test("Save to a served file that became a FIFO writes through to its reader and never waits for one", async () => {
  const original = readFileSync(join(here, "data", "start.svg"), "utf8");
  const served = await serveCopy("became-fifo.svg", original, "prefs-fifo.json");
  const page = await openPage("fifo", served.address);
  unlinkSync(served.file);
  execFileSync("mkfifo", [served.file]);
  await page.click('[data-menu="file"] .menu-title');
  await page.click('[data-action="save"]');
  await settle(page);
  assert.match(await page.locator("#message").textContent(), /no program is reading this FIFO/);
  // The host still answers.
  const state = await page.evaluate(async () => (await fetch("/api/event", { method: "POST",
    headers: { "Content-Type": "application/json" }, body: JSON.stringify({ type: "state" }) })).status);
  assert.equal(state, 200);

  // With a reader, the drawing goes through the FIFO and the FIFO stays one.
  const reader = openSync(served.file, fsConstants.O_RDONLY | fsConstants.O_NONBLOCK);
  await page.click('[data-menu="file"] .menu-title');
  await page.click('[data-action="save"]');
  await settle(page);
  assert.match(await page.locator("#message").textContent(), /^saved /);
  const chunks = [];
  const chunk = Buffer.alloc(1 << 16);
  for (let got; (got = readSync(reader, chunk)) > 0;) chunks.push(Buffer.from(chunk.subarray(0, got)));
  closeSync(reader);
  assert.equal(Buffer.concat(chunks).toString("utf8"), original);
  await page.close();
});

test("the SVG reader's warnings show on the message line, for the served file and for an opened one", async () => {
  const broken = `<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200" viewBox="0 0 200 200">
  <path id="cut-short" d="M 10,10 L 100,100 L 150,x 190,10" fill="none" stroke="#000"/>
</svg>`;
  const served = await serveCopy("cut-short.svg", broken, "prefs-warnings.json");
  assert.match(served.errors, /warning: .*cut-short\.svg:2:\d+: .*drawn up to there/);
  const page = await openPage("warnings", served.address);
  assert.match(await page.locator("#message").textContent(), /^warning: .*cut-short\.svg:2:\d+: .*drawn up to there/);
  await page.evaluate(() => { document.getElementById("message").textContent = ""; });
  await chooseFile(page, "opened-cut-short.svg", broken);
  assert.match(await page.locator("#message").textContent(), /^warning: .*opened-cut-short\.svg:2:\d+: .*drawn up to there/);
  await shot(page, "warnings");
  await page.close();
});

// ---- large drawings on the canvas; what a canvas cannot paint stays the browser's -------------

// The art canvas's pixels in a rectangle of view pixels, as grey levels (0 clear, 255 black).
const artPixels = (page, box) => page.evaluate(({ x, y, width, height }) => {
  const art = document.querySelector("#document-layer canvas");
  const k = art.width / art.clientWidth;
  const data = art.getContext("2d").getImageData(Math.round(x * k), Math.round(y * k), Math.round(width * k),
                                                 Math.round(height * k)).data;
  const grey = [];
  for (let i = 0; i < data.length; i += 4) grey.push(Math.round(data[i + 3] * (1 - (data[i] + data[i + 1] + data[i + 2]) / 765)));
  return { k, width: Math.round(width * k), grey };
}, box);

// Grey levels two pixels differ by to tell apart: the lines of these drawings are faint at a whole-page view.
const VISIBLE = 8;
// The share of pixels of `a` that differ visibly from `b` displaced by (dx, dy) device pixels.
function mismatch(a, b, dx = 0, dy = 0) {
  const height = a.grey.length / a.width;
  let differ = 0, compared = 0;
  for (let y = Math.max(0, dy); y < Math.min(height, height + dy); ++y)
    for (let x = Math.max(0, dx); x < Math.min(a.width, a.width + dx); ++x) {
      ++compared;
      if (Math.abs(a.grey[y * a.width + x] - b.grey[(y - dy) * a.width + (x - dx)]) > VISIBLE) ++differ;
    }
  return differ / compared;
}

test("a 10k-path drawing is drawn on the canvas: an arc made shows at once, undo clears it, a pan moves the art", async () => {
  const file = join(work, "lines-10k.svg");
  execFileSync(join(bin, "workbench-bench"), ["--svg", "10000", file], { stdio: "ignore" });
  const served = await startServer(file, "prefs-10k.json");
  const page = await openPage("10k", served.address);
  const copy = await shown(page);
  assert.equal(copy.mode, "canvas");
  assert.equal(copy.items.length, 10000);
  assert.equal(await page.locator("#document-layer path").count(), 0, "no element per path");
  assert.ok((await frame(page)).selection !== undefined);

  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button', { button: "right" });
  await page.click('.flyout [data-tool="CWR Arc by three points"]');
  await settle(page);
  const box = await page.locator("#canvas").boundingBox();
  const region = { x: box.width / 2 - 120, y: box.height / 2 - 80, width: 240, height: 160 };
  const empty = await artPixels(page, region);
  const at = (dx, dy) => page.evaluate(([x, y]) => {
    const r = document.getElementById("canvas").getBoundingClientRect();
    return { x: r.left + x, y: r.top + y };
  }, [box.width / 2 + dx, box.height / 2 + dy]);
  for (const [dx, dy] of [[-90, 30], [90, 30], [0, -60]]) {
    const p = await at(dx, dy);
    await page.mouse.move(p.x, p.y);
    await settle(page);
    await page.mouse.down();
    await settle(page);
    await page.mouse.up();
    await settle(page);
  }
  assert.equal((await frame(page)).undo, "Undo Arc");
  const withArc = await shown(page);
  assert.equal(withArc.items.length, 10001);
  assert.equal(withArc.drawnRevision, withArc.revision);
  await shot(page, "10k-arc");
  const drawnArc = await artPixels(page, region);
  assert.ok(mismatch(drawnArc, empty) > 0.005, "the arc is painted: " + mismatch(drawnArc, empty));
  await page.keyboard.press("Control+z");
  await settle(page);
  assert.equal((await shown(page)).items.length, 10000);
  assert.equal(mismatch(await artPixels(page, region), empty), 0, "undo paints what was there before");

  // A pan with the middle button: the art is drawn again where the pointer took it.
  const whole = { x: 0, y: 0, width: box.width, height: box.height };
  const before = await artPixels(page, whole);
  const from = await at(0, 0);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down({ button: "middle" });
  await page.mouse.move(from.x + 60, from.y + 40, { steps: 8 });
  await page.mouse.up({ button: "middle" });
  await settle(page);
  const after = await artPixels(page, whole);
  const k = before.k;
  assert.ok(mismatch(after, before) > 0.01, "the view changed");
  const moved = mismatch(after, before, 60 * k, 40 * k);
  assert.ok(moved < 0.002, "the art moved with the pointer: " + moved);
  await shot(page, "10k-panned");
  await page.close();
});

test("a 100k-path drawing is taken in pieces while the page goes on: a move is answered before the copy is whole", async () => {
  const file = join(work, "lines-100k.svg");
  execFileSync(join(bin, "workbench-bench"), ["--svg", "100000", file], { stdio: "ignore" });
  const served = await startServer(file, "prefs-100k.json");
  const page = await openPage("100k", served.address);
  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button', { button: "right" });
  await page.click('.flyout [data-tool="CWR Arc by three points"]');
  await settle(page);

  // A fresh page holds no copy: it takes the whole drawing again, with the host's tool current.
  await page.reload({ waitUntil: "domcontentloaded" });
  const partway = await page.evaluate(async () => {
    for (;;) {
      const taking = window.curvewright.taking();
      if (taking && taking.taken < taking.count) return taking;
      if (window.curvewright.document().revision !== null) return null;
      await new Promise((resolve) => setTimeout(resolve, 0));
    }
  });
  assert.ok(partway, "the copy is taken in pieces, not at once");
  assert.equal(partway.count, 100000);
  const box = await page.locator("#canvas").boundingBox();
  await page.mouse.move(box.x + box.width / 3, box.y + box.height / 3);
  const whenAnswered = await page.evaluate(async () => {
    while (!performance.getEntriesByName("cw:move-answered").length) await new Promise((resolve) => setTimeout(resolve, 0));
    return window.curvewright.taking();
  });
  assert.ok(whenAnswered && whenAnswered.taken < whenAnswered.count,
            "the move is answered while the copy is still coming: " + JSON.stringify(whenAnswered));
  await settle(page);
  const copy = await shown(page);
  assert.equal(copy.items.length, 100000);
  assert.equal(copy.drawnRevision, copy.revision);
  assert.equal(await page.evaluate(() => window.curvewright.taking()), null);
  await page.close();
  served.process.kill("SIGTERM");
});

test("a drawing with a style sheet, a gradient and text is drawn by the browser from the inert SVG", async () => {
  // A sheet may restyle any path: the whole drawing is the browser's.
  const painted = `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
  <style>text { font-family: sans-serif }</style>
  <defs><linearGradient id="sky"><stop offset="0" stop-color="#08f"/><stop offset="1" stop-color="#f80"/></linearGradient></defs>
  <rect id="band" x="50" y="50" width="300" height="100" fill="url(#sky)"/>
  <text id="label" x="60" y="220" font-size="40">Curvewright</text>
  <path id="line" d="M 50,260 L 350,260" fill="none" stroke="#000"/>
</svg>`;
  const served = await serveCopy("painted.svg", painted, "prefs-painted.json");
  const page = await openPage("svg-mode", served.address);
  const copy = await shown(page);
  assert.equal(copy.mode, "svg");
  assert.equal(await page.locator("#document-layer canvas").count(), 0);
  assert.equal(await page.locator("#document-layer linearGradient#sky").count(), 1);
  // The band's corners are where the view puts the artwork points (file y runs down).
  const band = await page.locator("#document-layer #band").boundingBox();
  const corner = await page.evaluate(() => window.curvewright.toPage(50, 300 - 50));
  assert.ok(Math.abs(band.x - corner.x) < 1 && Math.abs(band.y - corner.y) < 1, JSON.stringify({ band, corner }));
  assert.equal(await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).id,
                                   { x: band.x + band.width / 2, y: band.y + band.height / 2 }), "band");
  const label = await page.locator("#document-layer #label").boundingBox();
  assert.ok(label.width > 100, "the text is laid out and drawn");
  await shot(page, "svg-mode");
  await page.close();
});

// The colours of the page as shown (every layer composited) at artwork points, as [r, g, b].
async function screenColors(page, points) {
  const box = await page.locator("#canvas").boundingBox();
  const png = await page.screenshot({ clip: box });
  const places = await page.evaluate((points) => points.map(([x, y]) => window.curvewright.toPage(x, y)), points);
  return page.evaluate(async ([data, box, places]) => {
    const picture = new Image();
    picture.src = "data:image/png;base64," + data;
    await picture.decode();
    const c = document.createElement("canvas");
    c.width = picture.width;
    c.height = picture.height;
    const ctx = c.getContext("2d");
    ctx.drawImage(picture, 0, 0);
    const k = picture.width / box.width;
    return places.map((p) => Array.from(ctx.getImageData(Math.floor((p.x - box.x) * k), Math.floor((p.y - box.y) * k), 1, 1).data.slice(0, 3)));
  }, [png.toString("base64"), box, places]);
}

test("what a canvas cannot draw is drawn by the browser in its place among the canvas items, and pans and zooms with them", async () => {
  // Three regions, each a blue square under an svg part (gradient paint, text, a clipped group)
  // with a green band over its left side, among many plain lines.
  const lines = (n, seed) => Array.from({ length: n }, (_, k) => {
    const x = 10 + ((k * 37 + seed * 11) % 380), y = 160 + ((k * 53 + seed * 7) % 130);
    return `<path id="l${seed}-${k}" d="M ${x},${y} l 8,3" stroke="#888" fill="none"/>`;
  }).join("\n  ");
  const square = (id, x, fill) => `<rect id="${id}" x="${x}" y="20" width="100" height="100" fill="${fill}"/>`;
  const band = (id, x) => `<rect id="${id}" x="${x}" y="20" width="40" height="100" fill="#0f0"/>`;
  const mixed = `<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300" viewBox="0 0 400 300">
  <defs><linearGradient id="red"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#f00"/></linearGradient>
  <clipPath id="window"><rect x="290" y="30" width="80" height="80"/></clipPath></defs>
  ${lines(300, 0)}
  ${square("b1", 20, "#00f")}
  <rect id="p1" x="30" y="30" width="80" height="80" fill="url(#red)"/>
  ${band("t1", 20)}
  ${lines(300, 1)}
  ${square("b2", 150, "#00f")}
  <text id="p2" x="150" y="110" font-size="90" fill="#f0f">MMMM</text>
  ${band("t2", 150)}
  ${lines(300, 2)}
  ${square("b3", 270, "#00f")}
  <g id="p3" clip-path="url(#window)"><rect x="260" y="0" width="140" height="140" fill="#f80"/></g>
  ${band("t3", 270)}
  ${lines(300, 3)}
</svg>`;
  const served = await serveCopy("mixed.svg", mixed, "prefs-mixed.json");
  const page = await openPage("mixed", served.address);
  const copy = await shown(page);
  assert.equal(copy.mode, "canvas");
  assert.equal(copy.items.length, 1200 + 6, "the paths are canvas items");
  assert.deepEqual(copy.parts.map((part) => part.after), ["b1", "b2", "b3"], "each part lies on the square below it");
  const order = new Map(copy.items.map((it, z) => [it.id, z]));
  assert.ok(order.get("b1") < order.get("t1") && order.get("t1") < order.get("b2"));
  assert.equal(await page.locator("#document-layer > svg.part").count(), 3);
  assert.equal(await page.locator("#document-layer > canvas").count(), 4, "a canvas below, between and above the parts");

  const is = (rgb, [r, g, b]) => Math.abs(rgb[0] - r) < 60 && Math.abs(rgb[1] - g) < 60 && Math.abs(rgb[2] - b) < 60;
  const blue = [0, 0, 255], red = [255, 0, 0], green = [0, 255, 0], orange = [255, 136, 0], magenta = [255, 0, 255];
  // [svg x, svg y, colour]: the part above the square below it and under the band above it.
  const expected = [[90, 70, red], [45, 70, green], [115, 25, blue],
                    [340, 70, orange], [290, 70, green], [365, 115, blue], [330, 22, blue]];
  // The text's glyphs show right of the band and none left of it.
  const grid = (x0, x1) => Array.from({ length: 24 * 36 }, (_, k) => [x0 + (k % 24) * (x1 - x0) / 24, 30 + Math.floor(k / 24) * 2.2]);
  const check = async (when) => {
    const colours = await screenColors(page, expected.map(([x, y]) => [x, 300 - y]));
    expected.forEach(([x, y, colour], k) =>
      assert.ok(is(colours[k], colour), `${when}: at (${x}, ${y}) ${colours[k]} is not ${colour}`));
    const right = await screenColors(page, grid(192, 248).map(([x, y]) => [x, 300 - y]));
    const left = await screenColors(page, grid(152, 188).map(([x, y]) => [x, 300 - y]));
    assert.ok(right.filter((c) => is(c, magenta)).length > 40, `${when}: the text is drawn over its square`);
    assert.equal(left.filter((c) => is(c, magenta)).length, 0, `${when}: the band hides the text under it`);
  };
  await check("as opened");
  await shot(page, "parts");

  // A pan with the middle button, then a zoom (out, so that all stays in view) by the wheel: the
  // parts stay on the items.
  const box = await page.locator("#canvas").boundingBox();
  const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await page.mouse.move(centre.x, centre.y);
  await page.mouse.down({ button: "middle" });
  await page.mouse.move(centre.x + 60, centre.y + 40, { steps: 8 });
  await page.mouse.up({ button: "middle" });
  await settle(page);
  await check("panned");
  const zoomBefore = await page.evaluate(() => window.curvewright.toPage(400, 300));
  await page.mouse.move(centre.x, centre.y);
  await page.mouse.wheel(0, 200);
  await settle(page);
  const zoomAfter = await page.evaluate(() => window.curvewright.toPage(400, 300));
  assert.notDeepEqual(zoomAfter, zoomBefore, "the view zoomed");
  await check("zoomed");
  await shot(page, "parts-zoomed");
  await page.close();
});

// ---- selection, moving, deleting and layers -------------------------------------------------------

// An open line from (100, 500) to (300, 500) and a square from (600, 300) to (700, 400) in artwork
// points (y up), on a page of 1000 by 1000 points.
const SELECTION_DRAWING = `<svg xmlns="http://www.w3.org/2000/svg" width="1000" height="1000" viewBox="0 0 1000 1000">
  <path id="line" d="M100 500 L300 500" fill="none" stroke="#000"/>
  <path id="square" d="M600 600 L700 600 L700 700 L600 700 Z" fill="#8cf" stroke="#000"/>
</svg>`;

// The numbers of an item's path data in the page's copy of the drawing.
async function itemNumbers(page, id) {
  const copy = await shown(page);
  const item = copy.items.find((it) => it.id === id);
  return item ? item.d.match(/-?\d+(\.\d+)?/g).map(Number) : null;
}

// A press at one artwork point, a drag in steps and a release at another.
async function dragBetween(page, from, to) {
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

test("direct selection: a marquee picks the line's end anchor, which Extend curve with line then lengthens", async () => {
  const page = await openPage("direct-extend");
  await openDrawing(page, SELECTION_DRAWING, "selection.svg");
  await page.click('[data-tool="Direct Selection"]');
  await dragBetween(page, [280, 520], [320, 480]);
  const picked = await frame(page);
  assert.deepEqual(picked.selection, ["line"]);
  assert.deepEqual(picked.selectionAnchors.line.anchors.map((a) => a[6]), [0, 1], "only the end anchor is selected");
  assert.equal(await page.locator('#overlay [data-anchors="line"] rect[data-selected="1"]').count(), 1);
  await shot(page, "direct-end-anchor");

  await page.click('.tool-set[data-leader="CWR Extend curve with line"] > .tool-button');
  await settle(page);
  assert.equal((await frame(page)).tool, "CWR Extend curve with line");
  // Off the path: the selected end is what is extended; the straight end piece grows to x = 400.
  await dragBetween(page, [360, 540], [400, 540]);
  const numbers = await itemNumbers(page, "line");
  assert.equal(numbers.length, 4, "the end anchor moved, no anchor was added: " + numbers);
  assert.equal(numbers[0], 100);
  assert.ok(Math.abs(numbers[2] - 400) < 1 && Math.abs(numbers[3] - 500) < 1e-3, "the end is at (400, 500): " + numbers);
  await shot(page, "direct-extended");
  await page.close();
});

test("a drag moves the selection as one undo step; Delete removes it as another", async () => {
  const page = await openPage("move-delete");
  await openDrawing(page, SELECTION_DRAWING, "selection.svg");
  await page.click('[data-tool="Selection"]');
  const before = await itemNumbers(page, "square");
  // A press on the square (not yet selected) grabs it.
  await dragBetween(page, [650, 350], [700, 320]);
  let now = await frame(page);
  assert.deepEqual(now.selection, ["square"]);
  assert.equal(now.undo, "Undo Move");
  const moved = await itemNumbers(page, "square");
  const dx = moved[0] - before[0], dy = moved[1] - before[1];
  assert.ok(Math.abs(dx - 50) < 2 && Math.abs(dy + 30) < 2, `moved by (${dx}, ${dy})`);
  assert.ok(moved.every((n, i) => Math.abs(n - before[i] - (i % 2 ? dy : dx)) < 1e-3), "every anchor moved alike");
  await shot(page, "moved");
  await page.keyboard.press("Control+z");
  await settle(page);
  assert.deepEqual(await itemNumbers(page, "square"), before);
  assert.equal((await frame(page)).redo, "Redo Move");

  await page.keyboard.press("Delete");
  await settle(page);
  now = await frame(page);
  assert.equal(now.undo, "Undo Delete");
  assert.equal(await itemNumbers(page, "square"), null);
  assert.deepEqual(now.selection, []);
  await page.keyboard.press("Control+z");
  await settle(page);
  assert.deepEqual(await itemNumbers(page, "square"), before);

  // Ctrl+A selects every path, not the page's text.
  await page.keyboard.press("Control+a");
  await settle(page);
  assert.deepEqual((await frame(page)).selection, ["line", "square"]);
  assert.equal(await page.evaluate(() => String(window.getSelection())), "");
  await page.close();
});

test("a layer locked from the panel refuses new art, and the message line says why", async () => {
  const page = await openPage("locked-layer");
  await openDrawing(page, SELECTION_DRAWING, "selection.svg");
  const paths = await shownPaths(page);
  const layer = page.locator("#layers .layer").first();
  await layer.locator('[title="Lock layer"]').click();
  await settle(page);
  assert.equal((await frame(page)).layers[0].locked, true);
  assert.equal((await frame(page)).undo, "Undo Lock Layer");
  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button', { button: "right" });
  await page.click('.flyout [data-tool="CWR Arc by three points"]');
  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button');
  await settle(page);
  await clickAt(page, 100, 100);
  await clickAt(page, 300, 100);
  await clickAt(page, 200, 180);
  assert.equal(await shownPaths(page), paths, "no arc was made");
  assert.match(await page.locator("#message").textContent(), /is locked/);
  await shot(page, "locked-layer");
  // The server is shared with the tests after this one: the layer is unlocked again.
  await layer.locator('[title="Unlock layer"]').click();
  await settle(page);
  assert.equal((await frame(page)).layers[0].locked, false);
  await page.close();
});

// The arc tools' set shows the three-point arc: picked by its key.
async function arcByThreePoints(page) {
  await page.locator("#canvas").focus();
  await page.keyboard.press("p");
  await settle(page);
  assert.equal((await frame(page)).tool, "CWR Arc by three points");
}

test("the status line says what Arc by three points expects through its three clicks, and what shift does", async () => {
  const page = await openPage("status-arc");
  await arcByThreePoints(page);
  const guide = () => page.locator("#guide").textContent();
  // Before the pointer comes over the drawing the tool has told nothing: the whole guide shows.
  assert.equal(await guide(), "click the start, the end, then a point the arc passes through");
  const start = await page.evaluate(() => window.curvewright.toPage(150, 150));
  await page.mouse.move(start.x, start.y);
  await settle(page);
  const seen = [await guide()];
  await clickAt(page, 100, 100);
  seen.push(await guide());
  await clickAt(page, 300, 100);
  seen.push(await guide());
  await page.keyboard.down("Shift");
  await settle(page);
  const shifted = await guide();
  await page.keyboard.up("Shift");
  await settle(page);
  assert.deepEqual(seen, ["click the start", "click the end", "click a point the arc passes through"]);
  assert.equal(shifted, "click a point the arc passes through · shift: the second and third points in 45 degree steps");
  await shot(page, "status-arc-third");
  await clickAt(page, 200, 180);
  assert.equal(await guide(), "click the start", "a new arc starts");
  const tooltip = await page.locator('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button').getAttribute("title");
  assert.match(tooltip, /^Arc by three points \(P\)\nclick the start, the end, then a point the arc passes through\nshift: /);
  await page.keyboard.press("Control+z");
  await settle(page);
  await page.close();
});

// The anchors of a path's d, as the writer gives them (absolute M, L, C, Z in user space).
function anchorsOf(d) {
  const numbers = [];
  const anchors = [];
  for (const [, command, args] of d.matchAll(/([MLCZ])([^MLCZ]*)/gi)) {
    const values = args.trim() ? args.trim().split(/[\s,]+/).map(Number) : [];
    numbers.push(...values);
    const step = command.toUpperCase() === "C" ? 6 : 2;
    for (let i = 0; i + step <= values.length; i += step) anchors.push([values[i + step - 2], values[i + step - 1]]);
  }
  return anchors;
}

test("typed points place the three points of an arc exactly: absolute, relative and polar", async () => {
  const page = await openPage("typed-arc");
  const before = await fileText(page);
  await arcByThreePoints(page);
  const type = async (text) => {
    await page.keyboard.type(text);
    assert.equal(await page.locator("#typed-point").textContent(), "point: " + text);
    await page.keyboard.press("Enter");
    await settle(page);
    assert.ok(await page.locator("#typed-point").isHidden());
  };
  await type("120.5,90.25");
  await type("@150,0");
  // 60 at 120 degrees from (270.5, 90.25): (240.5, 142.21...).
  await type("@60<120");
  const now = await frame(page);
  assert.equal(now.undo, "Undo Arc");
  const after = await fileText(page);
  const made = [...after.matchAll(/<path\b[^>]*\bd="([^"]+)"/g)].map((m) => m[1])
    .filter((d) => !before.includes(`d="${d}"`));
  assert.equal(made.length, 1, "one new path");
  // The file's user space to artwork, as the server maps it.
  const { mapping } = await page.evaluate(async () => (await fetch("/api/document")).json());
  const anchors = anchorsOf(made[0]).map(([x, y]) => [x - mapping.x, mapping.bottom - y]);
  const close = (a, b) => Math.abs(a[0] - b[0]) < 1e-3 && Math.abs(a[1] - b[1]) < 1e-3;
  assert.ok(close(anchors[0], [120.5, 90.25]), `starts at the typed start: ${anchors[0]}`);
  assert.ok(close(anchors[anchors.length - 1], [270.5, 90.25]), `ends at the typed end: ${anchors[anchors.length - 1]}`);
  // The third point lies on the arc's circle: as far from the centre as the ends.
  const through = [270.5 + 60 * Math.cos((2 * Math.PI) / 3), 90.25 + 60 * Math.sin((2 * Math.PI) / 3)];
  const cx = 195.5, mid = anchors[0], chord = [through[0] - cx, through[1]];
  const cy = (chord[0] ** 2 + chord[1] ** 2 - (mid[0] - cx) ** 2 - mid[1] ** 2) / (2 * (chord[1] - mid[1]));
  const radius = Math.hypot(mid[0] - cx, mid[1] - cy);
  for (const a of anchors) assert.ok(Math.abs(Math.hypot(a[0] - cx, a[1] - cy) - radius) < 1e-2, `anchor ${a} on the circle`);
  await shot(page, "typed-arc");
  await page.keyboard.press("Control+z");
  await settle(page);
  await page.close();
});

test("an action that cannot run says why, and the message clears when the next one succeeds", async () => {
  const page = await openPage("refusals");
  await page.evaluate(() => fetch("/api/event", { method: "POST", headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ type: "select", ids: [] }) }));
  await page.click('[data-menu="object"] .menu-title');
  await page.click('[data-menu-item="CurvewrightJoinPaths"]');
  await settle(page);
  assert.equal((await frame(page)).dialog, null, "no dialog for nothing");
  assert.match(await page.locator("#message").textContent(), /^Join Paths works on selected art: nothing is selected/);
  await page.locator("#canvas").focus();
  await page.keyboard.press("t");
  await settle(page);
  const over = await page.evaluate(() => window.curvewright.toPage(150, 150));
  await page.mouse.move(over.x, over.y);
  await settle(page);
  await page.mouse.down();
  await page.mouse.up();
  await settle(page);
  assert.equal(await page.locator("#message").textContent(),
               "Trim needs cutters: select the cutting paths first, with the Selection tool");
  await page.dblclick('.tool-set[data-leader="CWR Trim"] > .tool-button');
  await settle(page);
  assert.equal(await page.locator("#message").textContent(), "Trim has no options");
  await page.keyboard.press("p");
  await clickAt(page, 100, 100);
  await clickAt(page, 300, 100);
  await clickAt(page, 200, 180);
  assert.equal(await page.locator("#message").textContent(), "", "the arc made clears the message");
  await page.keyboard.press("Control+z");
  await settle(page);
  await page.keyboard.press("Control+y");
  await settle(page);
  assert.equal((await frame(page)).undo, "Undo Arc", "Ctrl+Y redoes");
  await page.keyboard.press("Control+z");
  await settle(page);
  await page.close();
});

// Where the page drew a red square: its top left corner in page pixels, from the pixels of the
// canvas (mode canvas) or the browser's own layout of the element (mode svg).
async function drawnCorner(page, id) {
  const copy = await shown(page);
  if (copy.mode === "svg") {
    const box = await page.locator(`#document-layer #${id}`).boundingBox();
    return { x: box.x, y: box.y };
  }
  return page.evaluate(() => {
    const art = document.querySelector("#document-layer canvas");
    const pixels = art.getContext("2d").getImageData(0, 0, art.width, art.height).data;
    let left = Infinity, top = Infinity;
    for (let y = 0; y < art.height; ++y)
      for (let x = 0; x < art.width; ++x) {
        const i = 4 * (y * art.width + x);
        if (pixels[i] > 200 && pixels[i + 1] < 60 && pixels[i + 2] < 60 && pixels[i + 3] > 200) {
          left = Math.min(left, x);
          top = Math.min(top, y);
        }
      }
    const r = art.getBoundingClientRect();
    return { x: r.left + left * r.width / art.width, y: r.top + top * r.height / art.height };
  });
}

test("files sized in pt or mm without a viewBox: the pointer on a drawn anchor snaps to it, and the marker says so", async () => {
  // Art is in the file's user units whatever the units of its size: 300pt are 400 of them, 100mm 377.95.
  const cases = [
    { name: "pt-canvas", mode: "canvas", svg: `<svg xmlns="http://www.w3.org/2000/svg" width="400pt" height="300pt">
  <rect id="sq" x="100" y="100" width="40" height="40" fill="#ff0000"/></svg>`, anchor: [100, 400 - 100] },
    // The root's own transform works inside the user space, as the reader applies it.
    { name: "mm-svg", mode: "svg", svg: `<svg xmlns="http://www.w3.org/2000/svg" width="150mm" height="100mm" transform="translate(30 20)">
  <style>text { font-style: italic }</style>
  <rect id="sq" x="100" y="100" width="40" height="40" fill="#ff0000"/><text x="10" y="300" font-size="20">mm</text></svg>`,
      anchor: [130, 100 * 96 / 25.4 - 120] },
    // The same with the text an svg part among the items: the part takes the root's transform too.
    { name: "mm-parts", mode: "canvas", parts: 1, svg: `<svg xmlns="http://www.w3.org/2000/svg" width="150mm" height="100mm" transform="translate(30 20)">
  <rect id="sq" x="100" y="100" width="40" height="40" fill="#ff0000"/><text x="100" y="160" font-size="20" fill="#00f">mm</text></svg>`,
      anchor: [130, 100 * 96 / 25.4 - 120] },
  ];
  for (const c of cases) {
    const served = await serveCopy(c.name + ".svg", c.svg, `prefs-${c.name}.json`);
    const page = await openPage(c.name, served.address);
    assert.equal((await shown(page)).mode, c.mode, c.name);
    if (c.parts) {
      assert.equal((await shown(page)).parts.length, c.parts, c.name);
      // The text's baseline, 60 units under the square's top left corner, lies where the view puts it.
      const text = await page.locator("#document-layer > svg.part text").boundingBox();
      const at = await page.evaluate(([x, y]) => window.curvewright.toPage(x, y), [130, 100 * 96 / 25.4 - 180]);
      assert.ok(Math.abs(text.x - at.x) < 2 && Math.abs(text.y + text.height - at.y) < 8,
                `${c.name}: the part's text where the view puts it: ${JSON.stringify({ text, at })}`);
    }
    await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button', { button: "right" });
    await page.click('.flyout [data-tool="CWR Arc by three points"]');
    await settle(page);
    const corner = await drawnCorner(page, "sq");
    await page.mouse.move(corner.x, corner.y);
    await settle(page);
    const { snap } = await frame(page);
    assert.equal(snap && snap.kind, "anchor", `${c.name}: the pointer on the drawn corner snaps to an anchor: ${JSON.stringify(snap)}`);
    assert.ok(Math.abs(snap.point[0] - c.anchor[0]) < 1e-3 && Math.abs(snap.point[1] - c.anchor[1]) < 1e-3,
              `${c.name}: the square's corner ${JSON.stringify(snap.point)}`);
    const marker = page.locator('#overlay [data-snap="anchor"]');
    assert.equal(await marker.locator(".snap-caption").textContent(), "anchor");
    const square = await marker.locator(".snap-shape").boundingBox();
    const centre = { x: square.x + square.width / 2, y: square.y + square.height / 2 };
    assert.ok(Math.abs(centre.x - corner.x) < 1.5 && Math.abs(centre.y - corner.y) < 1.5,
              `${c.name}: the marker sits on the drawn corner: ${JSON.stringify({ centre, corner })}`);
    await shot(page, `snap-${c.name}`);

    // The arc's preview after two clicks: each line of it drawn over a halo, as wide at any zoom.
    await page.mouse.down();
    await page.mouse.up();
    await settle(page);
    await page.mouse.click(corner.x + 120, corner.y);
    await settle(page);
    await page.mouse.move(corner.x + 60, corner.y - 50);
    await settle(page);
    const lines = await page.evaluate(() => {
      const drawn = [...document.querySelectorAll("#overlay [data-annotator] .annotation > :not(text)")];
      const halos = [...document.querySelectorAll("#overlay [data-annotator] .halo > *")];
      return { drawn: drawn.length, halos: halos.length, width: drawn.length && getComputedStyle(drawn[0]).strokeWidth,
               halo: halos.length && getComputedStyle(halos[0]).stroke };
    });
    assert.ok(lines.drawn > 0, `${c.name}: the arc is previewed`);
    assert.deepEqual(lines, { drawn: lines.drawn, halos: lines.drawn, width: "1.5px", halo: "rgb(255, 255, 255)" });
    await shot(page, `preview-${c.name}`);
    await page.keyboard.press("Escape");
    await settle(page);
    await page.close();
  }
});

test("Escape in the middle of a drag leaves the drawing and the undo list as they were", async () => {
  const page = await openPage("escape-drag");
  await openDrawing(page, readFileSync(join(here, "data", "start.svg"), "utf8"), "start.svg");
  const before = await fileText(page);
  const undoBefore = (await frame(page)).undo;
  await page.click('.tool-set[data-leader="CWR Arc center-start-end"] > .tool-button', { button: "right" });
  await page.click('.flyout [data-tool="CWR Arc by three points"]');
  await settle(page);
  await clickAt(page, 100, 100);
  const from = await page.evaluate(() => window.curvewright.toPage(300, 100));
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 20, from.y - 30, { steps: 3 });
  await settle(page);
  await page.keyboard.press("Escape");
  await settle(page);
  await page.mouse.up();
  await settle(page);
  assert.equal(await fileText(page), before);
  assert.equal((await frame(page)).undo, undoBefore);
  // The tool starts over: it takes three clicks again to make the arc, one undo step.
  for (const [x, y] of [[100, 100], [300, 100]]) {
    await clickAt(page, x, y);
    assert.equal(await fileText(page), before, `no arc yet after the click at (${x}, ${y})`);
  }
  await clickAt(page, 200, 180);
  assert.equal((await frame(page)).undo, "Undo Arc");
  await page.keyboard.press("Control+z");
  await settle(page);
  assert.equal(await fileText(page), before);
  await page.close();
});
