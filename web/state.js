// What every part of the page shares: the elements, the view and the conversions between view
// pixels and artwork points (y up).

export const $ = (id) => document.getElementById(id);
export const canvas = $("canvas");

export const SELECTION_TOOL = "Selection";
export const DIRECT_TOOL = "Direct Selection";
export const UNIT_POINTS = { pt: 1, in: 72, mm: 72 / 25.4, cm: 72 / 2.54, px: 1, pc: 12 };

export const state = {
  frame: null,                   // the last frame, with what later frames left out filled in
  view: { left: 0, top: 1000, zoom: 1 },
  resources: { dialogs: {} },
  resourceIds: { hostItems: {}, cursors: {} },  // the module's numbers by name (/api/resource-ids)
  tool: SELECTION_TOOL,          // the tool the page shows as chosen
  shownInSet: {},                // tool set leader -> the tool the set shows
  mods: 0,
  buttonDown: false,
  marquee: null,                 // selection tools: {start, end} in canvas pixels
  moveOffset: null,              // the selection dragged this far (canvas pixels), not yet sent
  panning: null,
  spaceHeld: false,
  warningsShown: null,           // the reader's warnings last put on the message line, as JSON
};

// Sets an element's properties (text, title, ...) that differ from the values given: writing the
// same text still replaces its node, and every frame would lay out the menus and the status line
// again.
export function update(element, properties) {
  for (const [key, value] of Object.entries(properties)) if (element[key] !== value) element[key] = value;
}

// The canvas element's size in CSS pixels, read once per layout change: reading it on every
// pointer event would force a layout each time.
let size = null;
export function canvasSize() {
  if (!size) {
    const r = canvas.getBoundingClientRect();
    size = { left: r.left, top: r.top, width: Math.max(1, Math.round(r.width)), height: Math.max(1, Math.round(r.height)) };
  }
  return size;
}
window.addEventListener("resize", () => { size = null; });

export function canvasPoint(e) {
  const r = canvasSize();
  return { x: e.clientX - r.left, y: e.clientY - r.top };
}
export function toArtwork(p, view = state.view) {
  return { x: view.left + p.x / view.zoom, y: view.top - p.y / view.zoom };
}
export function toView(x, y, view = state.view) {
  return { x: (x - view.left) * view.zoom, y: (view.top - y) * view.zoom };
}
