// The pointer on the canvas: presses, moves and releases go to the module's tool as artwork
// points (or to the page's own selection tools), the middle button or space pans, the wheel zooms.
import { $, canvas, state, canvasPoint, toArtwork, UNIT_POINTS } from "./state.js";
import { send } from "./protocol.js";
import { say } from "./ui.js";
import { pressSelection, dragSelection, releaseSelection, isPageTool } from "./selection.js";
import { refusalText } from "./status.js";
import { notePress } from "./coordinates.js";
import { ZOOM_STEP, zoomAt, startPan, panTo } from "./view.js";

// Modifier bits of the host's event record.
const MOD_SHIFT = 0x200, MOD_OPTION = 0x800, MOD_COMMAND = 0x100, MOD_CAPSLOCK = 0x10;

export function modsOf(e) {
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

// A press at p, pointer or typed (the host moves the pointer there first, as a real one passes
// through the press position).
function press(p, mods) {
  notePress(p);
  const refused = refusalText();
  if (refused) say(refused, true);
  send({ type: "down", ...p, mods });
}

// A typed point: the module sees a pointer come there, press and release.
export function placeTyped(p) {
  press(p, state.mods);
  send({ type: "up", ...p, mods: state.mods });
}

canvas.addEventListener("pointerdown", (e) => {
  canvas.focus();
  const at = canvasPoint(e);
  if (e.button === 1 || (e.button === 0 && state.spaceHeld)) {
    startPan(at);
    canvas.setPointerCapture(e.pointerId);
    return;
  }
  if (e.button !== 0) return;
  canvas.setPointerCapture(e.pointerId);
  state.buttonDown = true;
  if (isPageTool(state.tool)) {
    pressSelection(at, e);
    return;
  }
  press(toArtwork(at), modsOf(e));
});

// Moves are taken as the input arrives (pointerrawupdate) where the browser offers it: a
// pointermove waits for the next frame, so its answer could only be painted a frame later.
const POINTER_MOVED = "onpointerrawupdate" in window ? "pointerrawupdate" : "pointermove";
canvas.addEventListener(POINTER_MOVED, (e) => {
  const inputAt = e.timeStamp;
  const at = canvasPoint(e);
  if (state.panning) {
    panTo(at, inputAt);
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
  send({ type: "up", ...toArtwork(at), mods: modsOf(e) });
});

// A link in a drawing is part of the drawing, not a way off the page.
$("document-layer").addEventListener("click", (e) => e.preventDefault());

canvas.addEventListener("wheel", (e) => {
  e.preventDefault();
  zoomAt(e.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP, canvasPoint(e));
}, { passive: false });
