// The web workbench in a real browser, drawing: art made with a tool, saved and shown again after a
// reload; large drawings on the canvas, and what a canvas cannot paint drawn by the browser in its
// place. Each test leaves a screenshot in $CURVEWRIGHT_WEB_ARTIFACTS.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { bin, work, drawing, startServer, serveStartDrawing, waitFor, openPage, settle, frame, shot, clickAt, clickAtPagePoint,
         pathCount, fileText, shown, shownPaths, serveCopy, dragBetween } from "./support.mjs";

serveStartDrawing();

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
  for (const [dx, dy] of [[-90, 30], [90, 30], [0, -60]]) await clickAtPagePoint(page, await at(dx, dy));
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

  // The selection tool picks what is drawn on top there: the part where it shows, the band over
  // its left side, the square where only it shows; the clipped group with its one member.
  await page.locator("#canvas").focus();
  await page.keyboard.press("v");
  await settle(page);
  for (const [x, y, id, count] of [[90, 70, "p1", 1], [45, 70, "t1", 1], [115, 25, "b1", 1], [340, 70, "p3", 2]]) {
    await clickAt(page, x, 300 - y);
    const { selection } = await frame(page);
    assert.ok(selection[0] === id && selection.length === count, `a click at (${x}, ${y}) selected ${selection}`);
  }
  // A marquee round the first region (clear of the lines below it) takes the part with the
  // square under it and the band over it.
  await dragBetween(page, [5, 295], [135, 165]);
  assert.deepEqual([...(await frame(page)).selection].sort(), ["b1", "p1", "t1"]);
  await page.close();
});
