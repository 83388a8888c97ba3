// The page's own selection tools. Selection picks whole objects (click, shift-click, a marquee);
// Direct Selection picks anchors (the same gestures, on the anchors); with either, a press on
// what is selected and a drag moves the selection, sent as one move on release. Delete and
// Ctrl+A act on the selection whichever tool is current.
import { $, state, canvasSize, toArtwork, SELECTION_TOOL, DIRECT_TOOL } from "./state.js";
import { send } from "./protocol.js";
import { itemAt, itemsIn, documentMode, svgRoot } from "./renderer.js";
import { drawOverlay } from "./overlay.js";
import { ANCHOR_SELECTED } from "./anchors.js";

// A click picks art or an anchor within this many pixels of the pointer; a press that moves less
// is a click.
const PICK_PIXELS = 3, CLICK_SLOP = 3;
// Anchors are grabbed within this many pixels, a little more than their mark's half width.
const GRAB_PIXELS = 5;

const documentLayer = $("document-layer");

// The selected anchor nearest the pointer within GRAB_PIXELS, from the frame's selectionAnchors.
function selectedAnchorAt(p) {
  const anchors = state.frame && state.frame.selectionAnchors;
  if (!anchors) return false;
  const reach = GRAB_PIXELS / state.view.zoom;
  for (const path of Object.values(anchors))
    for (const [x, y, , , , , selected] of path.anchors)
      if (selected === ANCHOR_SELECTED && Math.abs(x - p.x) <= reach && Math.abs(y - p.y) <= reach) return true;
  return false;
}

// The page id of the art under the pointer, or null.
function artAt(at, target) {
  if (documentMode() === "canvas") return itemAt(toArtwork(at), PICK_PIXELS / state.view.zoom, target);
  const hit = target && target.closest ? target.closest("[id]") : null;
  return hit && documentLayer.contains(hit) && hit !== svgRoot() ? hit.id : null;
}

export function pressSelection(at, e) {
  const p = toArtwork(at);
  const selected = state.frame ? state.frame.selection : [];
  let grabbed = null;
  if (state.tool === DIRECT_TOOL) {
    if (selectedAnchorAt(p)) grabbed = { select: null };
  } else {
    const id = artAt(at, e.target);
    if (id !== null) grabbed = { select: selected.includes(id) ? null : id };
  }
  state.marquee = { start: at, end: at, target: e.target, mods: e.shiftKey, grabbed, moving: false };
}

export function dragSelection(at) {
  const m = state.marquee;
  if (!m) return;
  m.end = at;
  if (m.grabbed && !m.moving && Math.hypot(at.x - m.start.x, at.y - m.start.y) > CLICK_SLOP) {
    m.moving = true;
    // Art pressed on but not selected is selected first, as it is grabbed.
    if (m.grabbed.select !== null) send({ type: "select", ids: [m.grabbed.select] });
  }
  state.moveOffset = m.moving ? { x: at.x - m.start.x, y: at.y - m.start.y } : null;
  drawOverlay(null);
}

export function releaseSelection(at) {
  const m = state.marquee;
  state.marquee = null;
  state.moveOffset = null;
  if (!m) return;
  if (m.moving) {
    drawOverlay(null);
    const a = toArtwork(m.start), b = toArtwork(at);
    const dx = b.x - a.x, dy = b.y - a.y;
    if (dx !== 0 || dy !== 0) send({ type: "moveSelection", dx, dy });
    return;
  }
  if (state.tool === DIRECT_TOOL) finishAnchors(m, at);
  else finishObjects(m, at);
}

// Click: the anchors under the pointer (shift toggles them); drag: every anchor in the marquee
// (shift adds them). A click off every anchor empties the selection.
function finishAnchors({ start, mods }, at) {
  drawOverlay(null);
  const dragged = Math.hypot(at.x - start.x, at.y - start.y) > CLICK_SLOP;
  const reach = dragged ? 0 : PICK_PIXELS / state.view.zoom;
  const a = toArtwork(start), b = toArtwork(at);
  send({ type: "selectAnchors", left: Math.min(a.x, b.x) - reach, right: Math.max(a.x, b.x) + reach,
         bottom: Math.min(a.y, b.y) - reach, top: Math.max(a.y, b.y) + reach, add: mods && dragged,
         toggle: mods && !dragged });
}

// Click: the art under the pointer (shift toggles it); drag: every path the marquee touches.
function finishObjects({ start, target, mods }, at) {
  drawOverlay(null);
  const dragged = Math.hypot(at.x - start.x, at.y - start.y) > CLICK_SLOP;
  let ids = [];
  if (dragged && documentMode() === "canvas") {
    const a = toArtwork(start), b = toArtwork(at);
    ids = itemsIn(Math.min(a.x, b.x), Math.min(a.y, b.y), Math.max(a.x, b.x), Math.max(a.y, b.y));
  }
  if (dragged) {
    // The shapes the browser draws: the whole drawing in mode svg, the svg parts in mode canvas.
    const box = canvasSize();
    const l = Math.min(start.x, at.x) + box.left, r = Math.max(start.x, at.x) + box.left;
    const t = Math.min(start.y, at.y) + box.top, b = Math.max(start.y, at.y) + box.top;
    for (const element of documentLayer.querySelectorAll("path[id], rect[id], circle[id], ellipse[id], line[id], polyline[id], polygon[id]")) {
      const e = element.getBoundingClientRect();
      // Definitions (a clip path's shape, the copy a part holds for its use) have no box.
      if (!e.width && !e.height) continue;
      if (e.right >= l && e.left <= r && e.bottom >= t && e.top <= b && !ids.includes(element.id)) ids.push(element.id);
    }
  } else {
    const hit = artAt(at, target);
    if (hit !== null) ids = [hit];
  }
  send({ type: "select", ids, add: mods, toggle: mods && !dragged });
}

// Delete and Ctrl+A (Cmd+A); true when the key was one of them. Ctrl+A never selects the page's
// own text, which would leave the next marquee dragging it.
export function selectionKey(e) {
  // Typing in a field edits the field.
  if (e.target && e.target.closest && e.target.closest("input, textarea, select, [contenteditable]")) return false;
  // Escape drops a marquee or a move not yet sent, and goes on to the host.
  if (e.key === "Escape" && state.marquee) {
    state.marquee = null;
    state.moveOffset = null;
    drawOverlay(null);
    return false;
  }
  const command = e.ctrlKey || e.metaKey;
  if (command && e.key.toLowerCase() === "a") {
    e.preventDefault();
    send({ type: "selectAll" });
    return true;
  }
  if ((e.key === "Delete" || e.key === "Backspace") && !command) {
    e.preventDefault();
    if (state.frame && state.frame.selection.length) send({ type: "deleteSelection" });
    return true;
  }
  return false;
}

export const isPageTool = (title) => title === SELECTION_TOOL || title === DIRECT_TOOL;
