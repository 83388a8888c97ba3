// The snap target under the pointer: the frame's `snap` ({kind, point, label}, the point in
// artwork points) as a marker whose shape and caption say what the tool snapped to.
import { toView } from "./state.js";

// Half the side of a marker, in view pixels: larger than the 4-pixel snap radius, so the marker
// stands clear of the anchor square the art itself may show.
const MARKER_HALF = 5;
// The caption sits this far right of and above the marker.
const CAPTION_OFFSET = 9;

const CAPTIONS = {
  "anchor": "anchor",
  "midpoint": "midpoint",
  "path": "on path",
  "page corner": "page corner",
  "page centre": "page centre",
  "constraint point": "constraint point",
  "constraint line": "constraint line",
  "constraint crossing": "constraint crossing",
};

// The marker's outline around (x, y), as SVG path data: a square on anchors, a triangle on
// midpoints, a diamond on outlines and constraint lines, a crossed circle on the page, a circle
// on the points of constraints.
function outline(kind, x, y) {
  const h = MARKER_HALF;
  if (kind === "anchor") return `M${x - h},${y - h}h${2 * h}v${2 * h}h${-2 * h}Z`;
  if (kind === "midpoint") return `M${x},${y - h}L${x + h},${y + h}L${x - h},${y + h}Z`;
  if (kind === "path" || kind === "constraint line") return `M${x},${y - h}L${x + h},${y}L${x},${y + h}L${x - h},${y}Z`;
  const circle = `M${x - h},${y}a${h},${h} 0 1 0 ${2 * h},0a${h},${h} 0 1 0 ${-2 * h},0Z`;
  if (kind === "page corner" || kind === "page centre") return `${circle}M${x - h - 3},${y}h${2 * h + 6}M${x},${y - h - 3}v${2 * h + 6}`;
  return circle;
}

export function snapCaption(snap) {
  const caption = CAPTIONS[snap.kind] || snap.kind;
  return snap.label ? `${caption}: ${snap.label}` : caption;
}

// The marker as an SVG group, or null when the tool snapped to nothing. `make(name, attributes)`
// makes an SVG element.
export function snapMarker(snap, make) {
  if (!snap || !Array.isArray(snap.point) || !snap.point.every(Number.isFinite)) return null;
  const { x, y } = toView(snap.point[0], snap.point[1]);
  const group = make("g", { class: "snap-marker", "data-snap": snap.kind });
  const d = outline(snap.kind, x, y);
  group.append(make("path", { d, class: "halo" }), make("path", { d, class: "snap-shape" }));
  const caption = make("text", { x: x + CAPTION_OFFSET, y: y - CAPTION_OFFSET, class: "snap-caption" });
  caption.textContent = snapCaption(snap);
  group.append(caption);
  return group;
}
