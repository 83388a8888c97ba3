// The marks of the selected paths on the overlay: each anchor a small square (filled when it is
// selected), and the handles of selected anchors as lines ending in dots.
import { state, toView } from "./state.js";

// The host's state of an anchor whose point itself is selected (CW_SEGSEL_ANCHOR).
export const ANCHOR_SELECTED = 1;
const ANCHOR_HALF = 3, HANDLE_RADIUS = 2.5;
const COLOR = "#4c8dff";

// SVG elements for frame.selectionAnchors ({id: {closed, anchors: [[x, y, inX, inY, outX, outY,
// state]]}} or null), made with `element(name, attributes)`.
export function anchorMarks(selectionAnchors, element) {
  if (!selectionAnchors) return [];
  const marks = [];
  for (const [id, path] of Object.entries(selectionAnchors)) {
    const group = element("g", { "data-anchors": id });
    for (const [x, y, inX, inY, outX, outY, selected] of path.anchors) {
      const a = toView(x, y);
      if (selected) {
        for (const [hx, hy] of [[inX, inY], [outX, outY]]) {
          if (hx === x && hy === y) continue;
          const h = toView(hx, hy);
          group.append(element("line", { x1: a.x, y1: a.y, x2: h.x, y2: h.y, stroke: COLOR }));
          group.append(element("circle", { cx: h.x, cy: h.y, r: HANDLE_RADIUS, fill: COLOR }));
        }
      }
      group.append(element("rect", { x: a.x - ANCHOR_HALF, y: a.y - ANCHOR_HALF, width: 2 * ANCHOR_HALF,
        height: 2 * ANCHOR_HALF, fill: selected === ANCHOR_SELECTED ? COLOR : "#fff", stroke: COLOR,
        "data-selected": selected === ANCHOR_SELECTED ? "1" : "0" }));
    }
    marks.push(group);
  }
  return marks;
}

// While the selection is dragged: the marks follow the pointer before the host moves the art.
export function moveTransform() {
  const offset = state.moveOffset;
  return offset ? `translate(${offset.x} ${offset.y})` : null;
}
