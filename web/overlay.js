// The overlay: the selection's boxes, the marquee, what the module draws and the snap target, on
// their own SVG layer above the drawing, so that a hover repaints only this.
import { $, state, canvasSize, toView } from "./state.js";
import { anchorMarks, moveTransform } from "./anchors.js";
import { snapMarker } from "./snap.js";

const overlay = $("overlay");
const SVG_NS = "http://www.w3.org/2000/svg";
// Selection boxes stand this many pixels off the art's bounds.
const SELECTION_MARGIN = 1;

function svgElement(name, attributes) {
  const element = document.createElementNS(SVG_NS, name);
  for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
  return element;
}
function rgb(color) { return `rgb(${color[0]},${color[1]},${color[2]})`; }

// The frame's selectionBounds ({each: {id: box} or null, union: box or null}, boxes as
// [left, top, right, bottom] in artwork points) as [id or null, box] pairs: a box per selected
// art, or for a large selection the one around it all.
function selectionBoxes(bounds) {
  if (!bounds) return [];
  const isBox = (b) => Array.isArray(b) && b.length === 4 && b.every(Number.isFinite);
  if (bounds.each) return Object.entries(bounds.each).filter(([, b]) => isBox(b));
  return isBox(bounds.union) ? [[null, bounds.union]] : [];
}

// The annotations were drawn for the view the host had (`made`); shown under the page's view
// at once, until the next frame brings them drawn again.
function annotationTransform(made) {
  const view = state.view;
  if (!made || made.zoom === view.zoom && made.left === view.left && made.top === view.top) return null;
  const k = view.zoom / made.zoom;
  return `translate(${(made.left - view.left) * view.zoom} ${(view.top - made.top) * view.zoom}) scale(${k})`;
}

// One primitive the module draws, in view pixels, in its own colour (the halo under it comes from
// the stylesheet); null for what the overlay does not draw.
function annotationShape(p) {
  const stroke = rgb(p.color);
  const points = p.points.map(([x, y]) => `${x},${y}`).join(" ");
  const [l, t, r, b] = p.rect;
  if (p.kind === "line") return svgElement("polyline", { points, stroke, fill: "none" });
  if (p.kind === "polygon") return svgElement("polygon", { points, stroke, fill: stroke });
  if (p.kind === "ellipse") return svgElement("ellipse", { cx: (l + r) / 2, cy: (t + b) / 2,
    rx: Math.abs(r - l) / 2, ry: Math.abs(b - t) / 2, stroke, fill: "none" });
  if (p.kind === "rect") return svgElement("rect", { x: Math.min(l, r), y: Math.min(t, b),
    width: Math.abs(r - l), height: Math.abs(b - t), stroke, fill: "none" });
  if (p.kind === "text" && p.points.length) {
    const text = svgElement("text", { x: p.points[0][0], y: p.points[0][1], fill: stroke, "font-size": 11 });
    text.textContent = p.text;
    return text;
  }
  return null;
}

let shownFrame = null, shownView = null;

// `made`: the view the frame was made under; kept for redraws from a pan or the marquee.
export function drawOverlay(frame, made) {
  if (frame) { shownFrame = frame; if (made !== undefined) shownView = made; }
  frame = shownFrame;
  if (!frame) return;
  const { width, height } = canvasSize();
  if (overlay.getAttribute("width") !== String(width)) overlay.setAttribute("width", width);
  if (overlay.getAttribute("height") !== String(height)) overlay.setAttribute("height", height);
  const shapes = [];
  const selection = svgElement("g", { id: "selection-marks" });
  if (moveTransform()) selection.setAttribute("transform", moveTransform());
  shapes.push(selection);
  for (const [id, [l, t, r, b]] of selectionBoxes(frame.selectionBounds)) {
    const p = toView(l, t), q = toView(r, b);
    const box = svgElement("rect", { x: p.x - SELECTION_MARGIN, y: p.y - SELECTION_MARGIN,
      width: q.x - p.x + 2 * SELECTION_MARGIN, height: q.y - p.y + 2 * SELECTION_MARGIN, fill: "none", stroke: "#4c8dff" });
    if (id) box.dataset.selection = id;
    selection.append(box);
  }
  selection.append(...anchorMarks(frame.selectionAnchors, svgElement));
  const moved = annotationTransform(shownView);
  for (const drawing of frame.annotations || []) {
    const group = svgElement("g", { "data-annotator": drawing.annotator });
    if (moved) group.setAttribute("transform", moved);
    // Every halo under every stroke: a halo never covers a line of the same drawing.
    const halos = svgElement("g", { class: "halo" }), strokes = svgElement("g", { class: "annotation" });
    for (const p of drawing.primitives) {
      const shape = annotationShape(p);
      if (!shape) continue;
      if (p.kind !== "text") halos.append(shape.cloneNode());
      strokes.append(shape);
    }
    group.append(halos, strokes);
    shapes.push(group);
  }
  const marker = snapMarker(frame.snap, svgElement);
  if (marker) shapes.push(marker);
  if (state.marquee) {
    const { start, end } = state.marquee;
    shapes.push(svgElement("rect", { x: Math.min(start.x, end.x), y: Math.min(start.y, end.y),
      width: Math.abs(end.x - start.x), height: Math.abs(end.y - start.y), fill: "rgba(76,141,255,.12)",
      stroke: "#4c8dff" }));
  }
  overlay.replaceChildren(...shapes);
}
