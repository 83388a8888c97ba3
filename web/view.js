// The view: which artwork point sits at the canvas's top left and at what zoom. Pans, wheel
// zooms and keys move it at once; the host hears of each change, folded, and the drawing is
// redrawn when the gesture settles.
import { state, canvasSize, toArtwork } from "./state.js";
import { send } from "./protocol.js";
import { placeView, resized } from "./renderer.js";
import { drawOverlay } from "./overlay.js";
import { measureToPaint } from "./marks.js";

export const ZOOM_STEP = 1.25;
const ZOOM_MIN = 0.02, ZOOM_MAX = 64;
// A fitted page stands this many pixels clear of the canvas's edges.
const FIT_MARGIN = 20;

export function sendView() {
  const { width, height } = canvasSize();
  return send({ type: "view", left: state.view.left, top: state.view.top, zoom: state.view.zoom, width, height });
}

function viewChanged(inputAt, settled = false) {
  placeView({ settled });
  drawOverlay(null);
  measureToPaint("cw:view-frame", inputAt);
  sendView();
}

export function zoomAt(factor, at, inputAt = performance.now()) {
  const before = toArtwork(at);
  const zoom = Math.min(ZOOM_MAX, Math.max(ZOOM_MIN, state.view.zoom * factor));
  state.view.zoom = zoom;
  state.view.left = before.x - at.x / zoom;
  state.view.top = before.y + at.y / zoom;
  viewChanged(inputAt);
}

export function fitPage(page) {
  const { width, height } = canvasSize();
  const [left, top, right, bottom] = page;
  const zoom = Math.min((width - 2 * FIT_MARGIN) / (right - left), (height - 2 * FIT_MARGIN) / (top - bottom));
  state.view.zoom = zoom > 0 ? zoom : 1;
  state.view.left = left - (width / state.view.zoom - (right - left)) / 2;
  state.view.top = top + (height / state.view.zoom - (top - bottom)) / 2;
  viewChanged(performance.now(), true);
}

export function centre() {
  const { width, height } = canvasSize();
  return { x: width / 2, y: height / 2 };
}

// A pan drags the artwork point under the press along with the pointer (canvas pixels).
export function startPan(at) { state.panning = { at, left: state.view.left, top: state.view.top }; }
export function panTo(at, inputAt) {
  const { at: from, left, top } = state.panning;
  state.view.left = left - (at.x - from.x) / state.view.zoom;
  state.view.top = top + (at.y - from.y) / state.view.zoom;
  viewChanged(inputAt);
}

window.addEventListener("resize", () => { resized(); drawOverlay(null); sendView(); });
