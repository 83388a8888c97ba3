// The web workbench page. The server (curvewright serve) is the host: every pointer event, key
// change, menu item and dialog answer goes to it as one event and comes back as a frame (the
// document as SVG, the module's annotations, cursor, undo names, an open dialog). The page only
// draws frames and turns the user's input into artwork coordinates.
"use strict";

// Modifier bits of the host's event record.
const MOD_SHIFT = 0x200, MOD_OPTION = 0x800, MOD_COMMAND = 0x100, MOD_CAPSLOCK = 0x10;
const ZOOM_STEP = 1.25, ZOOM_MIN = 0.02, ZOOM_MAX = 64;
// Dialog units to pixels: two, as the module lays out what its dialogs draw (the About picture).
const DIALOG_UNIT = 2;
const UNIT_POINTS = { pt: 1, in: 72, mm: 72 / 25.4, cm: 72 / 2.54, px: 1, pc: 12 };
const SELECTION_TOOL = "Selection";

const $ = (id) => document.getElementById(id);
const canvas = $("canvas"), overlay = $("overlay"), documentLayer = $("document-layer");

const state = {
  frame: null,
  view: { left: 0, top: 1000, zoom: 1 },
  resources: { dialogs: {} },
  tool: SELECTION_TOOL,          // the tool the page shows as chosen
  shownInSet: {},                // tool set leader -> the tool the set shows
  mods: 0,
  pointer: null,                 // last pointer position, artwork points
  buttonDown: false,
  marquee: null,                 // selection tool: {start, end} in canvas pixels
  panning: null,
  svgText: null,
  warningsShown: null,           // the reader's warnings last put on the message line, as JSON
};

// ---- talking to the host -------------------------------------------------------------------

let inFlight = false;
const pending = [];

// Events go one at a time; a run of pointer moves is folded into its latest.
function send(event) {
  const done = new Promise((resolve) => { event.resolve = resolve; });
  const last = pending[pending.length - 1];
  if (last && (event.type === "move" || event.type === "drag") && last.type === event.type) {
    pending.pop();
    last.resolve(null);  // folded into this one
  }
  pending.push(event);
  pump();
  return done;
}

async function pump() {
  if (inFlight || pending.length === 0) return;
  inFlight = true;
  const event = pending.shift();
  const { resolve, ...body } = event;
  try {
    const response = await fetch("/api/event", {
      method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body),
    });
    const frame = await response.json();
    // A refused or timed-out request answers with its error alone, not a frame.
    if (!("svg" in frame)) throw new Error(frame.error || `status ${response.status}`);
    showFrame(frame);
    if (resolve) resolve(frame);
  } catch (error) {
    say("the server does not answer: " + error.message, true);
    if (resolve) resolve(null);
  } finally {
    inFlight = false;
    pump();
  }
}

// ---- coordinates ---------------------------------------------------------------------------

function canvasPoint(e) {
  const r = canvas.getBoundingClientRect();
  return { x: e.clientX - r.left, y: e.clientY - r.top };
}
function toArtwork(p) {
  return { x: state.view.left + p.x / state.view.zoom, y: state.view.top - p.y / state.view.zoom };
}
function sendView() {
  const r = canvas.getBoundingClientRect();
  const width = Math.max(1, Math.round(r.width)), height = Math.max(1, Math.round(r.height));
  return send({ type: "view", left: state.view.left, top: state.view.top, zoom: state.view.zoom, width, height });
}
function zoomAt(factor, at) {
  const before = toArtwork(at);
  const zoom = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, state.view.zoom * factor));
  state.view.zoom = zoom;
  state.view.left = before.x - at.x / zoom;
  state.view.top = before.y + at.y / zoom;
  sendView();
}
function fitPage(page) {
  const r = canvas.getBoundingClientRect();
  const [left, top, right, bottom] = page;
  const margin = 20;
  const zoom = Math.min((r.width - 2 * margin) / (right - left), (r.height - 2 * margin) / (top - bottom));
  state.view.zoom = zoom > 0 ? zoom : 1;
  state.view.left = left - (r.width / state.view.zoom - (right - left)) / 2;
  state.view.top = top + (r.height / state.view.zoom - (top - bottom)) / 2;
}

// ---- drawing frames ------------------------------------------------------------------------

// `action`, when given, is a button after the text: { label, run }.
function say(text, isError = false, action = null) {
  const message = $("message");
  message.textContent = text || "";
  message.classList.toggle("error", isError);
  if (action) {
    const button = document.createElement("button");
    button.textContent = action.label;
    button.addEventListener("click", () => { say(""); action.run(); });
    message.append(" ", button);
  }
}

function showFrame(frame) {
  if (!frame) return;
  // A refused request carries only its message: the drawing shown stays as it is.
  if (frame.svg === undefined) {
    if (frame.error) say(frame.error, true);
    return;
  }
  state.frame = frame;
  if (frame.svg !== state.svgText) {
    state.svgText = frame.svg;
    drawDocument(frame.svg);
  } else {
    placeDocument();
  }
  drawOverlay(frame);
  showCursor(frame);
  $("menu-undo").textContent = frame.undo || "Undo";
  $("menu-undo").disabled = !frame.undo;
  $("menu-redo").textContent = frame.redo || "Redo";
  $("menu-redo").disabled = !frame.redo;
  showFile(frame);
  if (frame.tool) markTool(frame.tool);
  for (const url of frame.openedUrls || []) {
    say("the module opens " + url);
    window.open(url, "_blank", "noopener");
  }
  const warnings = JSON.stringify(frame.warnings || []);
  if (warnings !== state.warningsShown) {
    state.warningsShown = warnings;
    if (frame.warnings && frame.warnings.length) say("warning: " + frame.warnings.join("; "), true);
  }
  if (frame.error) say(frame.error, true, frame.offerSaveAs ? { label: "Save As (download)", run: actions.saveAs } : null);
  showDialog(frame.dialog);
}

// Which file Save writes, if any: the served file, never one the user did not name for this drawing.
function showFile(frame) {
  const save = $("menu-save"), name = $("file-name");
  save.disabled = !frame.canSave;
  save.textContent = frame.canSave ? `Save to ${frame.fileName}` : "Save";
  save.title = frame.canSave ? `writes ${frame.savePath}` : "this drawing is not from the served file: Save As (download) keeps it";
  name.textContent = frame.canSave ? frame.fileName : `${frame.fileName} (not on the server: Save As keeps it)`;
  name.title = frame.canSave ? frame.savePath : "";
}

// The SVG file's own mapping: artwork (x, y) is file (x + vbx, vby + vbh - y).
function fileMapping(root) {
  const viewBox = (root.getAttribute("viewBox") || "").trim().split(/[\s,]+/).map(Number);
  if (viewBox.length === 4 && viewBox.every(Number.isFinite)) return { x: viewBox[0], bottom: viewBox[1] + viewBox[3] };
  const height = parseFloat(root.getAttribute("height"));
  return { x: 0, bottom: Number.isFinite(height) ? height : 0 };
}

function drawDocument(text) {
  const parsed = new DOMParser().parseFromString(text, "image/svg+xml");
  const root = parsed.documentElement;
  if (root.nodeName !== "svg") {
    say("the document could not be shown", true);
    return;
  }
  documentLayer.replaceChildren(document.importNode(root, true));
  placeDocument();
}

// Shows the document's user space under the current view.
function placeDocument() {
  const root = documentLayer.firstElementChild;
  if (!root) return;
  if (!root.dataset.mapping) root.dataset.mapping = JSON.stringify(fileMapping(root));
  const mapping = JSON.parse(root.dataset.mapping);
  const r = canvas.getBoundingClientRect();
  const { left, top, zoom } = state.view;
  root.setAttribute("width", r.width);
  root.setAttribute("height", r.height);
  root.setAttribute("viewBox", `${mapping.x + left} ${mapping.bottom - top} ${r.width / zoom} ${r.height / zoom}`);
  root.setAttribute("preserveAspectRatio", "none");
  root.style.background = "transparent";
  const [pl, pt, pr, pb] = state.frame.page;
  Object.assign($("page-sheet").style, { left: (pl - left) * zoom + "px", top: (top - pt) * zoom + "px",
    width: (pr - pl) * zoom + "px", height: (pt - pb) * zoom + "px" });
  overlay.setAttribute("width", r.width);
  overlay.setAttribute("height", r.height);
}

const SVG_NS = "http://www.w3.org/2000/svg";
function svgElement(name, attributes) {
  const element = document.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}
function rgb(color) { return `rgb(${color[0]},${color[1]},${color[2]})`; }

// The selection's boxes, the marquee and what the module draws, in view pixels.
function drawOverlay(frame) {
  const shapes = [];
  const canvasBox = canvas.getBoundingClientRect();
  for (const id of frame.selection) {
    const element = documentLayer.querySelector(`[id="${CSS.escape(id)}"]`);
    if (!element) continue;
    const b = element.getBoundingClientRect();
    shapes.push(svgElement("rect", { x: b.left - canvasBox.left - 1, y: b.top - canvasBox.top - 1,
      width: b.width + 2, height: b.height + 2, fill: "none", stroke: "#4c8dff", "data-selection": id }));
  }
  for (const drawing of frame.annotations) {
    const group = svgElement("g", { "data-annotator": drawing.annotator });
    for (const p of drawing.primitives) {
      const stroke = rgb(p.color);
      const points = p.points.map(([x, y]) => `${x},${y}`).join(" ");
      const [l, t, r, b] = p.rect;
      if (p.kind === "line") group.append(svgElement("polyline", { points, stroke, fill: "none" }));
      else if (p.kind === "polygon") group.append(svgElement("polygon", { points, stroke, fill: stroke }));
      else if (p.kind === "ellipse") group.append(svgElement("ellipse", { cx: (l + r) / 2, cy: (t + b) / 2,
        rx: Math.abs(r - l) / 2, ry: Math.abs(b - t) / 2, stroke, fill: "none" }));
      else if (p.kind === "rect") group.append(svgElement("rect", { x: Math.min(l, r), y: Math.min(t, b),
        width: Math.abs(r - l), height: Math.abs(b - t), stroke, fill: "none" }));
      else if (p.kind === "text" && p.points.length) {
        const text = svgElement("text", { x: p.points[0][0], y: p.points[0][1], fill: stroke, "font-size": 11 });
        text.textContent = p.text;
        group.append(text);
      }
    }
    shapes.push(group);
  }
  if (state.marquee) {
    const { start, end } = state.marquee;
    shapes.push(svgElement("rect", { x: Math.min(start.x, end.x), y: Math.min(start.y, end.y),
      width: Math.abs(end.x - start.x), height: Math.abs(end.y - start.y), fill: "rgba(76,141,255,.12)",
      stroke: "#4c8dff" }));
  }
  overlay.replaceChildren(...shapes);
}

function showCursor(frame) {
  if (state.tool === SELECTION_TOOL || !frame.cursor) {
    canvas.style.cursor = "default";
    return;
  }
  canvas.style.cursor = `url("/cursors/${frame.cursor}.svg") 16 16, crosshair`;
}

// ---- the toolbox ---------------------------------------------------------------------------

function buildToolbox(tools) {
  const box = $("toolbox");
  box.replaceChildren();
  const selection = document.createElement("div");
  selection.className = "tool-set";
  selection.append(toolButton({ title: SELECTION_TOOL, tooltip: "Selection (click, shift-click, drag a marquee)",
    icon: null }));
  box.append(selection);
  // Sets in registration order, each led by its first tool.
  const sets = new Map();
  for (const tool of tools) {
    const leader = tool.toolsetLeader >= 0 ? tools.find((t) => t.number === tool.toolsetLeader) : tool;
    const key = (leader || tool).title;
    if (!sets.has(key)) sets.set(key, []);
    sets.get(key).push(tool);
  }
  for (const [leader, members] of sets) {
    const set = document.createElement("div");
    set.className = "tool-set" + (members.length > 1 ? " has-more" : "");
    set.dataset.leader = leader;
    const shown = members.find((t) => t.title === (state.shownInSet[leader] || leader)) || members[0];
    const main = toolButton(shown);
    set.append(main);
    if (members.length > 1) {
      const flyout = document.createElement("div");
      flyout.className = "flyout";
      for (const member of members) {
        const button = toolButton(member);
        button.addEventListener("click", (e) => {
          e.stopPropagation();
          state.shownInSet[leader] = member.title;
          set.classList.remove("open");
          buildToolbox(tools);
        });
        flyout.append(button);
      }
      set.append(flyout);
      // A press held on the set, or a right click, opens it to the others.
      let timer = null;
      main.addEventListener("pointerdown", () => { timer = setTimeout(() => set.classList.add("open"), 350); });
      main.addEventListener("pointerup", () => clearTimeout(timer));
      main.addEventListener("contextmenu", (e) => { e.preventDefault(); set.classList.toggle("open"); });
    }
    box.append(set);
  }
  markTool(state.tool);
}

function toolButton(tool) {
  const button = document.createElement("button");
  button.className = "tool-button";
  button.title = tool.tooltip || tool.title;
  button.dataset.tool = tool.title;
  button.setAttribute("aria-label", tool.title);
  const image = document.createElement("img");
  image.alt = "";
  image.src = tool.icon ? `/icons/${tool.icon}.svg` : "data:image/svg+xml," + encodeURIComponent(
    '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path d="M9 4v22l6-6 4 9 3-1-4-9h8z" fill="#222"/></svg>');
  button.append(image);
  button.addEventListener("click", () => chooseTool(tool.title));
  button.addEventListener("dblclick", () => { if (tool.title !== SELECTION_TOOL) send({ type: "options" }); });
  return button;
}

function chooseTool(title) {
  state.tool = title;
  markTool(title);
  send(title === SELECTION_TOOL ? { type: "selectionTool" } : { type: "tool", title });
}

function markTool(title) {
  state.tool = title;
  for (const button of document.querySelectorAll("#toolbox > .tool-set > .tool-button"))
    button.classList.toggle("active", button.dataset.tool === title);
  $("current-tool").textContent = title;
}

// ---- menus ---------------------------------------------------------------------------------

function buildMenus(menuItems) {
  const path = $("menu-path"), help = $("menu-help");
  path.replaceChildren();
  help.replaceChildren();
  for (const item of menuItems) {
    const button = document.createElement("button");
    button.textContent = item.text.replace(/&/g, "");
    button.dataset.menuItem = item.name;
    button.addEventListener("click", () => { closeMenus(); send({ type: "menu", name: item.name }); });
    (/help|about/i.test(item.group) ? help : path).append(button);
  }
}

function closeMenus() { for (const m of document.querySelectorAll(".menu.open")) m.classList.remove("open"); }

for (const menu of document.querySelectorAll(".menu")) {
  menu.querySelector(".menu-title").addEventListener("click", (e) => {
    e.stopPropagation();
    const open = menu.classList.contains("open");
    closeMenus();
    if (!open) menu.classList.add("open");
  });
}
document.addEventListener("click", closeMenus);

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
$("open-file").addEventListener("change", async () => {
  const file = $("open-file").files[0];
  if (!file) return;
  const frame = await send({ type: "open", svg: await file.text(), name: file.name });
  if (frame && !frame.error) { fitPage(frame.page); sendView(); }
  $("open-file").value = "";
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
  if (state.tool === SELECTION_TOOL) {
    state.marquee = { start: at, end: at, target: e.target, mods: e.shiftKey };
    return;
  }
  // A real pointer passes through the press position before pressing there.
  if (!state.pointer || state.pointer.x !== p.x || state.pointer.y !== p.y) send({ type: "move", ...p, mods: modsOf(e) });
  state.pointer = p;
  send({ type: "down", ...p, mods: modsOf(e) });
});

canvas.addEventListener("pointermove", (e) => {
  const at = canvasPoint(e);
  if (state.panning) {
    const { at: from, left, top } = state.panning;
    state.view.left = left - (at.x - from.x) / state.view.zoom;
    state.view.top = top + (at.y - from.y) / state.view.zoom;
    placeDocument();
    sendView();
    return;
  }
  const p = toArtwork(at);
  showPosition(p);
  if (state.tool === SELECTION_TOOL) {
    if (state.marquee) { state.marquee.end = at; drawOverlay(state.frame); }
    return;
  }
  state.pointer = p;
  send({ type: state.buttonDown ? "drag" : "move", ...p, mods: modsOf(e) });
});

canvas.addEventListener("pointerup", (e) => {
  if (state.panning) { state.panning = null; return; }
  if (!state.buttonDown) return;
  state.buttonDown = false;
  const at = canvasPoint(e);
  if (state.tool === SELECTION_TOOL) { finishSelection(at); return; }
  const p = toArtwork(at);
  state.pointer = p;
  send({ type: "up", ...p, mods: modsOf(e) });
});

// Click: the art under the pointer (shift toggles it); drag: every path the marquee touches.
function finishSelection(at) {
  const { start, target, mods } = state.marquee;
  state.marquee = null;
  const dragged = Math.hypot(at.x - start.x, at.y - start.y) > 3;
  let ids = [];
  if (dragged) {
    const box = canvas.getBoundingClientRect();
    const l = Math.min(start.x, at.x) + box.left, r = Math.max(start.x, at.x) + box.left;
    const t = Math.min(start.y, at.y) + box.top, b = Math.max(start.y, at.y) + box.top;
    for (const element of documentLayer.querySelectorAll("path[id], rect[id], circle[id], ellipse[id], line[id], polyline[id], polygon[id]")) {
      const e = element.getBoundingClientRect();
      if (e.right >= l && e.left <= r && e.bottom >= t && e.top <= b) ids.push(element.id);
    }
  } else {
    const hit = target && target.closest ? target.closest("[id]") : null;
    if (hit && documentLayer.contains(hit) && hit !== documentLayer.firstElementChild) ids = [hit.id];
  }
  send({ type: "select", ids, add: mods, toggle: mods && !dragged });
}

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
  if (state.tool !== SELECTION_TOOL) send({ type: "keys", mods });
}

document.addEventListener("keydown", (e) => {
  if (!$("dialog-backdrop").hidden) return;
  if (e.key === " ") { state.spaceHeld = true; return; }
  onModifierKey(e);
  const command = e.ctrlKey || e.metaKey;
  if (e.key === "Escape") send({ type: "escape" });
  else if (command && e.key.toLowerCase() === "z") { e.preventDefault(); send({ type: e.shiftKey ? "redo" : "undo" }); }
  else if (command && (e.key === "=" || e.key === "+")) { e.preventDefault(); zoomAt(ZOOM_STEP, centre()); }
  else if (command && e.key === "-") { e.preventDefault(); zoomAt(1 / ZOOM_STEP, centre()); }
  else if (command && e.key === "0") { e.preventDefault(); fitPage(state.frame.page); sendView(); }
});
document.addEventListener("keyup", (e) => {
  if (e.key === " ") state.spaceHeld = false;
  onModifierKey(e);
});
function centre() { const r = canvas.getBoundingClientRect(); return { x: r.width / 2, y: r.height / 2 }; }
window.addEventListener("resize", () => { placeDocument(); sendView(); });

// ---- dialogs: built from the module's templates, answered item by item -----------------------

function showDialog(dialog) {
  const backdrop = $("dialog-backdrop");
  if (!dialog) { backdrop.hidden = true; return; }
  const template = state.resources.dialogs[String(dialog.resourceId)] || { size: [200, 100], items: [] };
  const open = !backdrop.hidden && backdrop.dataset.name === dialog.name;
  backdrop.hidden = false;
  backdrop.dataset.name = dialog.name;
  $("dialog-title").textContent = dialog.title;
  const body = $("dialog-body");
  body.style.width = template.size[0] * DIALOG_UNIT + "px";
  body.style.height = template.size[1] * DIALOG_UNIT + "px";
  const states = new Map(dialog.items.map((item) => [item.id, item]));
  if (!open) {
    body.replaceChildren();
    for (const item of template.items) body.append(dialogItem(item));
  }
  // What the dialog's draw callback drew: its pictures.
  for (const old of body.querySelectorAll(".dialog-picture")) old.remove();
  for (const p of dialog.drawn || []) {
    if (p.kind !== "picture" || !p.points.length) continue;
    const image = document.createElement("img");
    image.className = "dialog-picture";
    image.src = `/pictures/${p.resourceId}.svg`;
    image.alt = "";
    Object.assign(image.style, { left: p.points[0][0] + "px", top: p.points[0][1] + "px" });
    body.prepend(image);
  }
  for (const element of body.querySelectorAll("[data-item]")) {
    const item = states.get(Number(element.dataset.item));
    if (!item) continue;
    const input = element.matches("input") ? element : element.querySelector("input");
    if (input && input.type === "text" && document.activeElement !== input) input.value = item.text;
    if (input && (input.type === "checkbox" || input.type === "radio")) input.checked = item.checked;
    const control = input || element;
    control.disabled = !item.enabled;
  }
}

function place(element, rect) {
  const [x, y, w, h] = rect;
  Object.assign(element.style, { left: x * DIALOG_UNIT + "px", top: y * DIALOG_UNIT + "px",
    width: w * DIALOG_UNIT + "px", height: h * DIALOG_UNIT + "px" });
  return element;
}

function dialogItem(item) {
  const label = (text) => (text || "").replace(/&(.)/g, "$1");
  const step = (kind, value) => send({ type: "dialog", step: kind, item: item.id, value });
  let element;
  if (item.kind === "default-button" || item.kind === "button") {
    element = document.createElement("button");
    element.textContent = label(item.text);
    element.addEventListener("click", () => step("press"));
  } else if (item.kind === "static") {
    element = document.createElement("span");
    element.textContent = label(item.text);
  } else if (item.kind === "group") {
    element = document.createElement("fieldset");
    const legend = document.createElement("legend");
    legend.textContent = label(item.text);
    element.append(legend);
  } else if (item.kind === "number" || item.kind === "text") {
    element = document.createElement("input");
    element.type = "text";
    element.addEventListener("change", () => {
      const value = parseFloat(element.value);
      if (Number.isFinite(value)) step("set", value);
      else say(`"${element.value}" is not a number`, true);
    });
    element.addEventListener("keydown", (e) => { if (e.key === "Enter") element.blur(); });
  } else if (item.kind === "checkbox" || item.kind === "radio") {
    element = document.createElement("label");
    const input = document.createElement("input");
    input.type = item.kind;
    if (item.kind === "radio") input.name = "group-" + (item.group || 0);
    input.addEventListener("change", () => step("check", input.checked ? 1 : 0));
    element.append(input, document.createTextNode(label(item.text)));
  } else {
    element = document.createElement("div");
  }
  if (item.kind === "group") element.style.pointerEvents = "none";
  element.dataset.item = item.id;
  return place(element, item.rect);
}

document.addEventListener("keydown", (e) => {
  if ($("dialog-backdrop").hidden) return;
  if (e.key === "Escape") send({ type: "dialog", step: "press", item: 2 });
  if (e.key === "Enter" && !(document.activeElement && document.activeElement.type === "text"))
    send({ type: "dialog", step: "press", item: 1 });
});

// ---- start ---------------------------------------------------------------------------------

async function start() {
  state.resources = await (await fetch("/api/resources")).json();
  if (!state.resources.dialogs) state.resources.dialogs = {};
  const first = await send({ type: "state" });
  if (!first) return;
  buildToolbox(first.tools);
  buildMenus(first.menuItems);
  fitPage(first.page);
  await sendView();
}
// For the browser tests: where an artwork point is in page pixels, and the last frame.
window.curvewright = {
  toPage(x, y) {
    const r = canvas.getBoundingClientRect();
    return { x: r.left + (x - state.view.left) * state.view.zoom, y: r.top + (state.view.top - y) * state.view.zoom };
  },
  frame: () => state.frame,
  idle: () => !inFlight && pending.length === 0,
};
start();
