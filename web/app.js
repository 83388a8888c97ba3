// The web workbench page. The server (curvewright serve) is the host: every pointer event, key
// change, menu item and dialog answer goes to it as one event and comes back as a small frame
// (the module's annotations, cursor, undo names, an open dialog, the revisions of the drawing and
// the selection). The page keeps its own copy of the drawing, fetched as it changes, draws it,
// and turns the user's input into artwork coordinates.
import { $, canvas, state, canvasSize, canvasPoint, toArtwork, toView, SELECTION_TOOL, UNIT_POINTS } from "./state.js";
import { send, hooks, held, eventsIdle, documentIdle } from "./protocol.js";
import { applyDocument, placeView, resized, whenDrawn, drawingIdle, documentRevision, documentCopy } from "./renderer.js";
import { drawOverlay } from "./overlay.js";
import { say, showFile, showCursor, buildToolbox, buildMenus, markTool, closeMenus, chooseTool } from "./ui.js";
import { showDialog } from "./dialogs.js";
import { measureSince, measureToPaint } from "./marks.js";
import { pressSelection, dragSelection, releaseSelection, selectionKey, isPageTool } from "./selection.js";
import { showLayers } from "./layers.js";
import { showGuide, refusalText, pointerAnswered, SELECTION_LETTER } from "./status.js";
import { typeKey, notePress } from "./coordinates.js";

// Modifier bits of the host's event record.
const MOD_SHIFT = 0x200, MOD_OPTION = 0x800, MOD_COMMAND = 0x100, MOD_CAPSLOCK = 0x10;
const ZOOM_STEP = 1.25, ZOOM_MIN = 0.02, ZOOM_MAX = 64;
// Events whose frames show what the user did to the drawing: measured up to the change painted.
const CHANGES = new Set(["down", "up", "drag", "menu", "dialog", "undo", "redo", "escape", "keys", "select",
                         "selectAnchors", "selectAll", "moveSelection", "deleteSelection", "layerVisible", "layerLocked"]);

const documentLayer = $("document-layer");

// ---- frames --------------------------------------------------------------------------------

let staticShown = null;

// Events that do something when they succeed: a message left by an earlier one is then stale.
const ACTIONS = new Set(["down", "up", "menu", "dialog", "undo", "redo", "select", "tool", "selectionTool", "open", "save"]);

const POINTER_EVENTS = new Set(["move", "drag", "down", "up"]);

hooks.frame = (frame, sent) => {
  if (!frame.error && ACTIONS.has(sent.event.type) && (frame.revision !== documentRevision() ||
      ["undo", "redo", "select", "tool", "selectionTool", "open", "save"].includes(sent.event.type)))
    say("");
  if (frame.staticRevision !== staticShown || staticShown === null) {
    staticShown = frame.staticRevision;
    if (frame.tools.length || frame.menuItems.length) { buildToolbox(frame.tools); buildMenus(frame.menuItems); }
  }
  drawOverlay(frame, sent.view);
  if (!frame.error && POINTER_EVENTS.has(sent.event.type)) pointerAnswered();
  if (sent.event.type === "move") measureToPaint("cw:move-overlay", sent.t0);
  if (CHANGES.has(sent.event.type) && frame.revision !== documentRevision())
    whenDrawn(frame.revision, (paintedAt) => measureSince("cw:change-shown", sent.t0, paintedAt));
  showCursor(frame);
  $("menu-undo").textContent = frame.undo || "Undo";
  $("menu-undo").disabled = !frame.undo;
  $("menu-redo").textContent = frame.redo || "Redo";
  $("menu-redo").disabled = !frame.redo;
  showFile(frame);
  if (frame.tool) markTool(frame.tool);
  showGuide();
  for (const url of frame.openedUrls || []) {
    say("the module opens " + url);
    window.open(url, "_blank", "noopener");
  }
  const warnings = JSON.stringify(frame.warnings || []);
  if (warnings !== state.warningsShown) {
    state.warningsShown = warnings;
    if (frame.warnings && frame.warnings.length) say("warning: " + frame.warnings.join("; "), true);
  }
  // Layers, and what the host refused on them (new art on a locked or hidden layer).
  showLayers(frame.layers);
  if (frame.refusals) say(frame.refusals.join("; "), true);
  if (frame.error) say(frame.error, true, frame.offerSaveAs ? { label: "Save As (download)", run: actions.saveAs } : null);
  showDialog(frame.dialog);
};

hooks.document = (answer) => {
  const started = performance.now();
  const taken = applyDocument(answer);
  measureSince(answer.full ? "cw:document-taken" : "cw:delta-taken", started);
  if (taken && answer.full) placeView();
  return taken;
};

// A refused request carries only its message: the drawing shown stays as it is.
hooks.failed = (message) => say(message, true);
hooks.busy = (text) => {
  $("busy").textContent = text || "";
  canvas.classList.toggle("busy", !!text);
};

// ---- the view ------------------------------------------------------------------------------

function sendView() {
  const { width, height } = canvasSize();
  return send({ type: "view", left: state.view.left, top: state.view.top, zoom: state.view.zoom, width, height });
}

// Moves the view at once; the host hears of it, folded, and the drawing is redrawn when it settles.
function viewChanged(inputAt, settled = false) {
  placeView({ settled });
  drawOverlay(null);
  measureToPaint("cw:view-frame", inputAt);
  sendView();
}

function zoomAt(factor, at, inputAt = performance.now()) {
  const before = toArtwork(at);
  const zoom = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, state.view.zoom * factor));
  state.view.zoom = zoom;
  state.view.left = before.x - at.x / zoom;
  state.view.top = before.y + at.y / zoom;
  viewChanged(inputAt);
}

function fitPage(page) {
  const { width, height } = canvasSize();
  const [left, top, right, bottom] = page;
  const margin = 20;
  const zoom = Math.min((width - 2 * margin) / (right - left), (height - 2 * margin) / (top - bottom));
  state.view.zoom = zoom > 0 ? zoom : 1;
  state.view.left = left - (width / state.view.zoom - (right - left)) / 2;
  state.view.top = top + (height / state.view.zoom - (top - bottom)) / 2;
  viewChanged(performance.now(), true);
}

window.addEventListener("resize", () => { resized(); drawOverlay(null); sendView(); });

// ---- menus and File > Open -----------------------------------------------------------------

const actions = {
  open: () => $("open-file").click(),
  save: () => send({ type: "save" }).then((f) => f && !f.error && say("saved " + f.savePath)),
  saveAs: () => {
    const link = document.createElement("a");
    link.href = "/api/document.svg";
    link.download = state.frame ? state.frame.fileName : "drawing.svg";
    link.click();
  },
  undo: () => send({ type: "undo" }),
  redo: () => send({ type: "redo" }),
};
for (const button of document.querySelectorAll("[data-action]"))
  button.addEventListener("click", () => { closeMenus(); actions[button.dataset.action](); });

// A large file takes a while to go up, be read and come back: each stage shows on the status line.
$("open-file").addEventListener("change", async () => {
  const file = $("open-file").files[0];
  if (!file) return;
  const started = performance.now();
  hooks.busy(`reading ${file.name}`);
  const svg = await file.text();
  const frame = await send({ type: "open", svg, name: file.name }, {
    t0: started,
    upload: (fraction) => hooks.busy(fraction < 1 ? `sending ${file.name}: ${Math.round(fraction * 100)}%`
                                                  : `the host is reading ${file.name}…`),
  });
  $("open-file").value = "";
  if (!frame || frame.error) return;
  whenDrawn(frame.revision, (paintedAt) => measureSince("cw:document-drawn", started, paintedAt));
  fitPage(frame.page);
});

// ---- the canvas: pointer and keys ----------------------------------------------------------

function modsOf(e) {
  let mods = 0;
  if (e.shiftKey) mods |= MOD_SHIFT;
  if (e.altKey) mods |= MOD_OPTION;
  if (e.ctrlKey || e.metaKey) mods |= MOD_COMMAND;
  if (e.getModifierState && e.getModifierState("CapsLock")) mods |= MOD_CAPSLOCK;
  return mods;
}

function showPosition(p) {
  const units = state.frame ? state.frame.units : "pt";
  const scale = UNIT_POINTS[units] || 1;
  $("position").textContent = `X: ${(p.x / scale).toFixed(2)} ${units}  Y: ${(p.y / scale).toFixed(2)} ${units}`;
}

canvas.addEventListener("pointerdown", (e) => {
  canvas.focus();
  const at = canvasPoint(e);
  if (e.button === 1 || (e.button === 0 && state.spaceHeld)) {
    state.panning = { at, left: state.view.left, top: state.view.top };
    canvas.setPointerCapture(e.pointerId);
    return;
  }
  if (e.button !== 0) return;
  canvas.setPointerCapture(e.pointerId);
  state.buttonDown = true;
  const p = toArtwork(at);
  if (isPageTool(state.tool)) {
    pressSelection(at, e);
    return;
  }
  notePress(p);
  const refused = refusalText();
  if (refused) say(refused, true);
  send({ type: "down", ...p, mods: modsOf(e) });
});

// A typed point: the module sees a pointer come there, press and release.
function placeTyped(p) {
  const mods = state.mods;
  notePress(p);
  const refused = refusalText();
  if (refused) say(refused, true);
  send({ type: "down", ...p, mods });
  send({ type: "up", ...p, mods });
}

// Moves are taken as the input arrives (pointerrawupdate) where the browser offers it: a
// pointermove waits for the next frame, so its answer could only be painted a frame later.
const POINTER_MOVED = "onpointerrawupdate" in window ? "pointerrawupdate" : "pointermove";
canvas.addEventListener(POINTER_MOVED, (e) => {
  const inputAt = e.timeStamp;
  const at = canvasPoint(e);
  if (state.panning) {
    const { at: from, left, top } = state.panning;
    state.view.left = left - (at.x - from.x) / state.view.zoom;
    state.view.top = top + (at.y - from.y) / state.view.zoom;
    viewChanged(inputAt);
    return;
  }
  const p = toArtwork(at);
  showPosition(p);
  if (isPageTool(state.tool)) {
    dragSelection(at);
    return;
  }
  send({ type: state.buttonDown ? "drag" : "move", ...p, mods: modsOf(e) }, { t0: inputAt });
});

canvas.addEventListener("pointerup", (e) => {
  if (state.panning) { state.panning = null; return; }
  if (!state.buttonDown) return;
  state.buttonDown = false;
  const at = canvasPoint(e);
  if (isPageTool(state.tool)) { releaseSelection(at); return; }
  const p = toArtwork(at);
  send({ type: "up", ...p, mods: modsOf(e) });
});

// A link in a drawing is part of the drawing, not a way off the page.
documentLayer.addEventListener("click", (e) => e.preventDefault());

canvas.addEventListener("wheel", (e) => {
  e.preventDefault();
  zoomAt(e.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP, canvasPoint(e));
}, { passive: false });

function onModifierKey(e) {
  if (!["Shift", "Alt", "Control", "Meta", "CapsLock"].includes(e.key)) return;
  const mods = modsOf(e);
  if (mods === state.mods) return;
  state.mods = mods;
  if (!isPageTool(state.tool)) send({ type: "keys", mods });
}

function centre() { const { width, height } = canvasSize(); return { x: width / 2, y: height / 2 }; }

// The key that picks each tool: the module's tools' from their guides, the Selection tool's own.
function toolForLetter(key) {
  const letter = key.toUpperCase();
  if (letter === SELECTION_LETTER) return SELECTION_TOOL;
  const tool = ((state.frame && state.frame.tools) || []).find((t) => t.guide && t.guide.letter === letter);
  return tool ? tool.title : null;
}

function typingElsewhere(e) { return e.target && e.target.matches && e.target.matches("input, textarea"); }

document.addEventListener("keydown", (e) => {
  if (!$("dialog-backdrop").hidden || typingElsewhere(e)) return;
  if (e.key === " ") { state.spaceHeld = true; return; }
  onModifierKey(e);
  if (selectionKey(e)) return;
  const command = e.ctrlKey || e.metaKey;
  if (typeKey(e, { place: placeTyped, changed: showGuide, refuse: (why) => say(why, true) })) { e.preventDefault(); return; }
  const letterTool = !command && !e.altKey && e.key.length === 1 ? toolForLetter(e.key) : null;
  if (e.key === "Escape") send({ type: "escape" });
  else if (letterTool) chooseTool(letterTool);
  else if (command && e.key.toLowerCase() === "s") { e.preventDefault(); actions.save(); }
  else if (command && e.key.toLowerCase() === "o") { e.preventDefault(); actions.open(); }
  else if (command && e.key.toLowerCase() === "y") { e.preventDefault(); send({ type: "redo" }); }
  else if (command && e.key.toLowerCase() === "z") { e.preventDefault(); send({ type: e.shiftKey ? "redo" : "undo" }); }
  else if (command && (e.key === "=" || e.key === "+")) { e.preventDefault(); zoomAt(ZOOM_STEP, centre()); }
  else if (command && e.key === "-") { e.preventDefault(); zoomAt(1 / ZOOM_STEP, centre()); }
  else if (command && e.key === "0") { e.preventDefault(); fitPage(state.frame.page); }
});
document.addEventListener("keyup", (e) => {
  if (e.key === " ") state.spaceHeld = false;
  onModifierKey(e);
});

// ---- start ---------------------------------------------------------------------------------

async function start() {
  state.resources = await (await fetch("/api/resources")).json();
  if (!state.resources.dialogs) state.resources.dialogs = {};
  Object.assign(state.resourceIds, await (await fetch("/api/resource-ids")).json());
  const first = await send({ type: "state" });
  if (!first) return;
  // From the page's start to the whole drawing painted.
  whenDrawn(first.revision, (paintedAt) => measureSince("cw:document-drawn", 0, paintedAt));
  fitPage(first.page);
}

// For the browser tests and the benchmark: where an artwork point is in page pixels, the last
// frame, the page's copy of the drawing, and whether everything sent has been answered and drawn.
window.curvewright = {
  toPage(x, y) {
    const r = canvasSize(), p = toView(x, y);
    return { x: r.left + p.x, y: r.top + p.y };
  },
  frame: () => state.frame,
  document: documentCopy,
  held: () => ({ ...held }),
  idle: () => eventsIdle() && documentIdle() && drawingIdle(),
};
start();
