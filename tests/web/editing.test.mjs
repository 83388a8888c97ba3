// The web workbench in a real browser, editing: the path tools and their dialogs, selection, moving,
// deleting and layers, the status and message lines, typed points and snapping. Each test leaves a
// screenshot in $CURVEWRIGHT_WEB_ARTIFACTS.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { here, serveStartDrawing, openPage, settle, frame, shot, clickAt, pathCount, fileText, shown, shownPaths,
         openDrawing, serveCopy, dragBetween } from "./support.mjs";

serveStartDrawing();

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
