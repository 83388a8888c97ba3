// The web workbench in a real browser, files and safety: what a request or a drawing holds never
// runs, Save writes only the file it names and refuses one changed under it, and one server keeps
// its port. Each test leaves a screenshot in $CURVEWRIGHT_WEB_ARTIFACTS.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import { closeSync, constants as fsConstants, openSync, readFileSync, readSync, unlinkSync, writeFileSync } from "node:fs";
import { request } from "node:http";
import { join } from "node:path";
import { here, bin, work, drawing, address, serveStartDrawing, waitFor, openPage, settle, frame, shot, fileText, shown,
         serveCopy } from "./support.mjs";

serveStartDrawing();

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
