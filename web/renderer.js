// The document layer: the page's own copy of the drawing and how it is drawn.
//   mode canvas: items (path data in artwork points, solid paint) painted on 2D canvases, each
//     Path2D built once, only the items in view drawn (a uniform grid by bounding box); the svg
//     parts among them (inert SVG of what a canvas cannot draw) drawn by the browser, stacked in
//     paint order between the canvases: the items between two parts share one canvas (a band);
//   mode svg: the inert SVG the server sends, drawn by the browser.
// During a pan or zoom the drawn layer is moved by a CSS transform at once and drawn again when
// the gesture settles, in slices short enough that no frame waits long for one.
import { $, state, canvasSize, toView } from "./state.js";
import { afterPaint, measureSince, paintsIdle } from "./marks.js";
import { boundsOf } from "./bounds.js";

// A full redraw yields to the browser after this long, so input and frames go on meanwhile.
const SLICE_MS = 8;
// Items drawn between two looks at the clock.
const CLOCK_EVERY = 64;
// No pan or zoom input for this long: the gesture has settled and the view is drawn properly.
const SETTLE_MS = 120;
// A change touching more than this share of the view, or this many items, is drawn as a full
// redraw (in slices) rather than in place.
const DAMAGE_AREA_SHARE = 0.35, DAMAGE_ITEMS = 2000;
// Grid cells: about this many items each; an item over more cells than LARGE_CELLS is kept
// aside and met by every query.
const ITEMS_PER_CELL = 4, LARGE_CELLS = 256, GRID_SIDE_MAX = 512;

const layer = $("document-layer"), sheet = $("page-sheet");

// ---- the grid ------------------------------------------------------------------------------

class Grid {
  // `count` and `bounds` ([left, bottom, right, top]) of the items it will hold, when they are
  // inserted later rather than given (svg parts have no box and stay out of it).
  constructor(items, { count = items.length, bounds = boundsOf(items) } = {}) {
    const [l, b, r, t] = bounds || [0, 0, 1, 1];
    const side = Math.max(1, Math.min(GRID_SIDE_MAX, Math.ceil(Math.sqrt(count / ITEMS_PER_CELL))));
    Object.assign(this, { l, b, side, cw: Math.max((r - l) / side, 1e-6), ch: Math.max((t - b) / side, 1e-6) });
    this.cells = Array.from({ length: side * side }, () => []);
    this.large = [];
    this.dead = 0;
    for (const it of items) this.insert(it);
  }
  column(x) { return Math.min(this.side - 1, Math.max(0, Math.floor((x - this.l) / this.cw))); }
  row(y) { return Math.min(this.side - 1, Math.max(0, Math.floor((y - this.b) / this.ch))); }
  insert(it) {
    if (it.svg) return;
    const [l, b, r, t] = it.bbox;
    const c0 = this.column(l), c1 = this.column(r), r0 = this.row(b), r1 = this.row(t);
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > LARGE_CELLS) { this.large.push(it); return; }
    for (let row = r0; row <= r1; ++row)
      for (let col = c0; col <= c1; ++col) this.cells[row * this.side + col].push(it);
  }
  // Every live item whose box meets [l, b, r, t], each once.
  query(l, b, r, t, stamp) {
    const out = [];
    const take = (it) => {
      if (it.dead || it.stamp === stamp) return;
      it.stamp = stamp;
      const box = it.bbox;
      if (box[0] <= r && box[2] >= l && box[1] <= t && box[3] >= b) out.push(it);
    };
    const c0 = this.column(l), c1 = this.column(r), r0 = this.row(b), r1 = this.row(t);
    for (let row = r0; row <= r1; ++row)
      for (let col = c0; col <= c1; ++col) for (const it of this.cells[row * this.side + col]) take(it);
    for (const it of this.large) take(it);
    return out;
  }
  cellsIn(l, b, r, t) {
    return (this.column(r) - this.column(l) + 1) * (this.row(t) - this.row(b) + 1);
  }
}

// ---- drawing items -------------------------------------------------------------------------

// How far paint reaches past an item's path: half the stroke, more at mitred corners and caps.
function reach(it) {
  if (!it.stroke || !(it.width > 0)) return 0;
  const corner = it.join === "miter" || it.join === "miter-clip" || it.join === undefined ? Math.max(it.miter || 4, 1.5) : 1.5;
  return (it.width / 2) * corner;
}

// Draws items on a context whose transform maps artwork points to device pixels; `paint`
// remembers what is set on it, since setting a colour parses it each time.
function drawItem(ctx, it, paint) {
  if (!it.path) it.path = new Path2D(it.d);
  if (it.opacity < 1 && it.fill && it.stroke) { drawAsLayer(ctx, it); return; }
  const opacity = it.opacity ?? 1;
  if (it.fill) {
    const alpha = opacity * (it.fillOpacity ?? 1);
    if (paint.alpha !== alpha) ctx.globalAlpha = paint.alpha = alpha;
    if (paint.fill !== it.fill) ctx.fillStyle = paint.fill = it.fill;
    ctx.fill(it.path, it.fillRule === "evenodd" ? "evenodd" : "nonzero");
  }
  if (it.stroke && it.width > 0) {
    const alpha = opacity * (it.strokeOpacity ?? 1);
    if (paint.alpha !== alpha) ctx.globalAlpha = paint.alpha = alpha;
    if (paint.stroke !== it.stroke) ctx.strokeStyle = paint.stroke = it.stroke;
    if (paint.width !== it.width) ctx.lineWidth = paint.width = it.width;
    const cap = it.cap || "butt", join = it.join === "miter-clip" || !it.join ? "miter" : it.join;
    if (paint.cap !== cap) ctx.lineCap = paint.cap = cap;
    if (paint.join !== join) ctx.lineJoin = paint.join = join;
    const miter = it.miter || 4;
    if (paint.miter !== miter) ctx.miterLimit = paint.miter = miter;
    const dash = it.dash && it.dash.length ? it.dash : null;
    if (paint.dash !== dash) { ctx.setLineDash(dash || []); paint.dash = dash; }
    const offset = dash ? it.dashOffset || 0 : 0;
    if (paint.offset !== offset) ctx.lineDashOffset = paint.offset = offset;
    ctx.stroke(it.path);
  }
}

// An item with both paints under an opacity: fill and stroke painted together on a layer of
// their own, which is then laid on at that opacity (as SVG composites them).
const layerCanvas = document.createElement("canvas");
function drawAsLayer(ctx, it) {
  const m = ctx.getTransform();
  const pad = reach(it);
  const [l, b, r, t] = it.bbox;
  const xs = [l - pad, r + pad].map((x) => m.a * x + m.e), ys = [t + pad, b - pad].map((y) => m.d * y + m.f);
  const x0 = Math.max(0, Math.floor(Math.min(...xs))), y0 = Math.max(0, Math.floor(Math.min(...ys)));
  const x1 = Math.min(ctx.canvas.width, Math.ceil(Math.max(...xs))), y1 = Math.min(ctx.canvas.height, Math.ceil(Math.max(...ys)));
  if (x1 <= x0 || y1 <= y0) return;
  layerCanvas.width = x1 - x0;
  layerCanvas.height = y1 - y0;
  const layered = layerCanvas.getContext("2d");
  layered.setTransform(m.a, m.b, m.c, m.d, m.e - x0, m.f - y0);
  drawItem(layered, { ...it, opacity: 1 }, {});
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  ctx.globalAlpha = it.opacity;
  ctx.drawImage(layerCanvas, x0, y0);
  ctx.restore();
}

function artTransform(ctx, view, dpr) {
  const k = view.zoom * dpr;
  ctx.setTransform(k, 0, 0, -k, -view.left * k, view.top * k);
}

// ---- the layer -----------------------------------------------------------------------------

const doc = {
  mode: null,
  revision: null,
  items: new Map(),      // id -> item
  above: new Map(),      // id (null: the bottom) -> the item painted just above it
  order: [],             // items in paint order, bottom first; item.z is its place
  grid: null,
  svgRoot: null,
  mapping: null,
  parts: [],             // mode canvas: the svg parts in paint order; part.root is its <svg>
};

// Mode canvas: per band, the shown canvas and the one a full redraw draws on, bottom first.
let bands = [];
let drawnView = null;             // the view the shown layer was drawn for
let partsView = null;             // the view the svg parts were placed for
let drawnRevision = null;
let job = null;                   // a full redraw in progress
let settleTimer = null;
let stamp = 0;
const drawnWaiters = [];          // [revision, then(paintedAt)]: told when that revision is painted

export function documentMode() { return doc.mode; }
export function documentRevision() { return doc.revision; }
export function drawingIdle() {
  return !job && !settleTimer && drawnRevision === doc.revision && !drawnWaiters.length && paintsIdle();
}
// For the tests: what the page holds and which revision of it is drawn.
export function documentCopy() {
  const canvas = doc.mode === "canvas";
  return { mode: doc.mode, revision: doc.revision, drawnRevision, svg: doc.mode === "svg" ? doc.svgText : null,
           items: canvas ? doc.order.filter((it) => !it.svg).map(({ path, z, stamp, dead, band, ...item }) => item) : null,
           parts: canvas ? doc.parts.map(({ id, after, reason, z, svg }) => ({ id, after, reason, z, svg })) : null };
}

// Calls `then` with the time once the layer shows `revision`, or a later one, painted.
export function whenDrawn(revision, then) {
  drawnWaiters.push([revision, then]);
  tellDrawn();
}
function tellDrawn() {
  if (job || drawnRevision === null || drawnRevision !== doc.revision) return;
  const ready = drawnWaiters.filter(([r]) => r === drawnRevision || r < drawnRevision);
  if (!ready.length) return;
  for (const w of ready) drawnWaiters.splice(drawnWaiters.indexOf(w), 1);
  afterPaint(() => { const now = performance.now(); for (const [, then] of ready) then(now); });
}
function drawn(revision) {
  drawnRevision = revision;
  tellDrawn();
}

// Takes an answer of GET /api/document; false when a delta does not fit the copy held. `pieces`
// (protocol.js) are the rest of its items, still coming: a full copy is built aside from them, a
// piece per task, and replaces the one shown once whole.
export async function applyDocument(answer, pieces = null) {
  if (answer.full) {
    const mapping = fileMapping(answer.mapping);
    const copy = answer.mode === "svg" ? null : await copyOf(answer.items || [], pieces);
    lowerWaitersTo(answer.revision);
    doc.mode = answer.mode;
    doc.mapping = mapping;
    if (answer.mode === "svg") return showSvg(answer);
    takeCopy(copy);
    doc.revision = answer.revision;
    redrawSoon(true);
    return true;
  }
  if (pieces && pieces.count > (answer.items || []).length) {
    const items = [...(answer.items || [])];
    for await (const piece of pieces) items.push(...piece);
    answer = { ...answer, items };
  }
  lowerWaitersTo(answer.revision);
  if (doc.mode !== "canvas" || answer.mode && answer.mode !== "canvas") return false;
  const damage = [];
  const added = answer.items || [], removed = answer.removed || [];
  const order = quickOrder(added, removed);
  const gone = (old) => {
    old.dead = true;
    damage.push(old);
    if (doc.above.get(old.after ?? null) === old) doc.above.delete(old.after ?? null);
    doc.items.delete(old.id);
  };
  for (const id of answer.removed || []) if (doc.items.has(id)) gone(doc.items.get(id));
  for (const it of answer.items || []) if (doc.items.has(it.id)) gone(doc.items.get(it.id));
  for (const it of answer.items || []) {
    // Two items on one: the copy and the server disagree.
    if (doc.above.has(it.after ?? null)) return false;
    doc.above.set(it.after ?? null, it);
    doc.items.set(it.id, it);
    damage.push(it);
  }
  if (order) doc.order = order;
  else if (!thread()) return false;
  if (!order || added.some((it) => it.svg)) indexBands();
  for (const it of answer.items || []) doc.grid.insert(it);
  doc.grid.dead += damage.length - (answer.items || []).length;
  if (doc.grid.dead > doc.order.length / 2 + 1000) doc.grid = new Grid(doc.order);
  doc.revision = answer.revision;
  if (!drawDamage(damage.filter((it) => !it.svg))) redrawSoon(true);
  return true;
}

// The new paint order without a walk over every item, for the usual small changes: art added
// on top, the top art removed (an undo of it), art changed in place. Null for any other change.
function quickOrder(added, removed) {
  const order = doc.order;
  const top = order.length ? order[order.length - 1] : null;
  if (!removed.length && added.length && added.every((it, i) => !doc.items.has(it.id) &&
      (it.after ?? null) === (i ? added[i - 1].id : top && top.id))) {
    if (added.some((it) => it.svg)) return null;
    added.forEach((it) => { it.z = order.length; it.band = doc.parts.length; order.push(it); });
    return order;
  }
  if (!added.length && removed.length && removed.length <= order.length &&
      removed.every((id) => { const it = doc.items.get(id); return it && !it.svg && it.z >= order.length - removed.length; })) {
    order.length -= removed.length;
    return order;
  }
  if (!removed.length && added.length && added.every((it) => {
    const old = doc.items.get(it.id);
    return old && (old.after ?? null) === (it.after ?? null);
  })) {
    for (const it of added) { const old = doc.items.get(it.id); it.z = old.z; it.band = old.band; order[it.z] = it; }
    return order;
  }
  return null;
}

// The paint order from the `after` links of every item held (an item moves with the one it
// sits on); false when they do not make one chain through them all.
function thread() {
  const order = [];
  for (let id = null, next; (next = doc.above.get(id));) {
    next.z = order.length;
    order.push(next);
    id = next.id;
    if (order.length > doc.items.size) return false;
  }
  if (order.length !== doc.items.size) return false;
  doc.order = order;
  return true;
}

// A drawing opened anew may number its revisions from lower down: what waited for a later one
// of the old drawing is shown with this one.
function lowerWaitersTo(revision) {
  for (const w of drawnWaiters) if (w[0] > revision) w[0] = revision;
}

// The records of a full copy: `items` and then each of `pieces`, taken as they come.
async function copyOf(items, pieces) {
  const copy = { items: new Map(), above: new Map(), order: [],
                 grid: new Grid([], pieces || { count: items.length, bounds: boundsOf(items) }) };
  const take = (list) => {
    for (const it of list) {
      it.z = copy.order.length;
      copy.order.push(it);
      copy.items.set(it.id, it);
      copy.above.set(it.after ?? null, it);
      copy.grid.insert(it);
    }
  };
  take(items);
  if (pieces) for await (const piece of pieces) take(piece);
  return copy;
}

function takeCopy({ items, above, order, grid }) {
  Object.assign(doc, { items, above, order, grid, svgRoot: null, svgText: null });
  if (!bands.length || !bands[0].front.isConnected) {
    bands = [];
    doc.parts = [];
    layer.replaceChildren();
    drawnView = null;
  }
  indexBands();
}

// The bands and parts from the paint order: each item's band, the layers stacked in that order.
function indexBands() {
  const parts = [];
  for (const it of doc.order) {
    if (it.svg) parts.push(it);
    else it.band = parts.length;
  }
  const same = parts.length === doc.parts.length && parts.every((it, k) => it === doc.parts[k]) &&
               bands.length === parts.length + 1;
  doc.parts = parts;
  if (same) return;
  for (const part of parts) if (!part.root) part.root = partRoot(part.svg);
  while (bands.length < parts.length + 1) {
    const front = document.createElement("canvas");
    front.className = "art";
    // A band drawn only after a full redraw: until then it shows nothing rather than old art.
    bands.push({ front, back: document.createElement("canvas") });
  }
  bands.length = parts.length + 1;
  const stacked = [bands[0].front];
  parts.forEach((part, k) => stacked.push(part.root, bands[k + 1].front));
  layer.replaceChildren(...stacked);
  partsView = null;
  if (drawnView) for (const band of bands) band.front.style.transform = layerTransform(drawnView, state.view);
  placeParts(state.view);
  redrawSoon(true);
}

// An svg part's text as the element the page shows: the file's user space placed by the view as
// the whole drawing is in mode svg; only its shapes take the pointer.
function partRoot(text) {
  const parsed = new DOMParser().parseFromString(text, "image/svg+xml");
  const root = document.importNode(parsed.documentElement, true);
  if (root.nodeName !== "svg") return document.createElementNS("http://www.w3.org/2000/svg", "svg");
  transformInside(root);
  root.setAttribute("preserveAspectRatio", "none");
  root.classList.add("part");
  return root;
}

function placeParts(view) {
  for (const part of doc.parts) {
    setSvgView(part.root, view);
    part.root.style.transform = "";
  }
  partsView = { ...view };
}

// ---- mode svg ------------------------------------------------------------------------------

// The reader's mapping of the file's user space to artwork: art (x, y) is file (x + mapping.x,
// mapping.bottom - y). Only the reader knows it: the root's width and height may be in units that
// no user unit here matches.
function fileMapping(given) {
  if (given && Number.isFinite(given.x) && Number.isFinite(given.bottom)) return given;
  throw new Error("the document answer lacks the mapping of the file to artwork");
}

// The reader applies the root's own transform inside the file's user space, where a browser
// would apply it to the element's box in CSS pixels: a group inside the root carries it instead.
function transformInside(root) {
  const own = root.getAttribute("transform");
  if (own === null) return;
  const group = document.createElementNS("http://www.w3.org/2000/svg", "g");
  group.setAttribute("transform", own);
  group.append(...root.childNodes);
  root.removeAttribute("transform");
  root.append(group);
}

function showSvg(answer) {
  const parsed = new DOMParser().parseFromString(answer.svg || "", "image/svg+xml");
  const root = parsed.documentElement;
  if (root.nodeName !== "svg") return false;
  cancelJob();
  bands = [];
  doc.parts = [];
  doc.items = new Map();
  doc.above = new Map();
  doc.order = [];
  doc.grid = null;
  doc.svgText = answer.svg;
  doc.svgRoot = document.importNode(root, true);
  transformInside(doc.svgRoot);
  doc.svgRoot.setAttribute("preserveAspectRatio", "none");
  doc.svgRoot.style.background = "transparent";
  layer.replaceChildren(doc.svgRoot);
  doc.revision = answer.revision;
  drawnView = null;
  placeView();
  drawn(doc.revision);
  return true;
}

function setSvgView(root, view) {
  const { width, height } = canvasSize();
  root.setAttribute("width", width);
  root.setAttribute("height", height);
  root.setAttribute("viewBox", `${doc.mapping.x + view.left} ${doc.mapping.bottom - view.top} ${width / view.zoom} ${height / view.zoom}`);
  if (root === doc.svgRoot) drawnView = { ...view };
}

// ---- the view ------------------------------------------------------------------------------

// The CSS transform that shows a layer drawn for `from` under the view `to`.
function layerTransform(from, to) {
  const k = to.zoom / from.zoom;
  if (k === 1 && from.left === to.left && from.top === to.top) return "";
  return `translate(${(from.left - to.left) * to.zoom}px, ${(to.top - from.top) * to.zoom}px) scale(${k})`;
}

// Shows the current view: at once by moving what is drawn, properly when `settled` or soon after.
export function placeView({ settled = false } = {}) {
  const view = state.view;
  if (state.frame && state.frame.page) {
    const [pl, pt, pr, pb] = state.frame.page;
    const p = toView(pl, pt);
    Object.assign(sheet.style, { left: p.x + "px", top: p.y + "px",
      width: (pr - pl) * view.zoom + "px", height: (pt - pb) * view.zoom + "px" });
  }
  if (doc.mode === "svg" && doc.svgRoot) {
    if (!drawnView || settled) {
      clearTimeout(settleTimer);
      settleTimer = null;
      setSvgView(doc.svgRoot, view);
      doc.svgRoot.style.transform = "";
    } else {
      doc.svgRoot.style.transform = layerTransform(drawnView, view);
      redrawSoon(false);
    }
  } else if (doc.mode === "canvas" && bands.length) {
    if (drawnView) for (const band of bands) band.front.style.transform = layerTransform(drawnView, view);
    if (!partsView || settled) placeParts(view);
    else for (const part of doc.parts) part.root.style.transform = layerTransform(partsView, view);
    redrawSoon(settled || (!drawnView && !job));
  }
}

export function resized() {
  drawnView = null;
  placeView({ settled: true });
}

function redrawSoon(now) {
  clearTimeout(settleTimer);
  settleTimer = null;
  if (now) { startRedraw(); return; }
  // A gesture goes on: what a redraw started for an older view would show is not wanted.
  cancelJob();
  settleTimer = setTimeout(() => {
    settleTimer = null;
    if (doc.mode === "svg") { setSvgView(doc.svgRoot, state.view); doc.svgRoot.style.transform = ""; }
    else { placeParts(state.view); startRedraw(); }
  }, SETTLE_MS);
}

function cancelJob() {
  if (job) job.cancelled = true;
  job = null;
}

function sizeCanvas(c, width, height, dpr) {
  const w = Math.round(width * dpr), h = Math.round(height * dpr);
  if (c.width !== w || c.height !== h) { c.width = w; c.height = h; }
  c.style.width = width + "px";
  c.style.height = height + "px";
}

// Items in the view `view`, in paint order.
function itemsInView(view, width, height) {
  const l = view.left, t = view.top, r = l + width / view.zoom, b = t - height / view.zoom;
  const grid = doc.grid;
  if (!grid || grid.cellsIn(l, b, r, t) * 2 > grid.side * grid.side) {
    return doc.order.filter((it) => { const x = it.bbox; return x && x[0] <= r && x[2] >= l && x[1] <= t && x[3] >= b; });
  }
  return grid.query(l, b, r, t, ++stamp).sort((p, q) => p.z - q.z);
}

// Draws the whole view on the back canvas in slices, then shows it.
function startRedraw() {
  if (doc.mode !== "canvas" || !bands.length) return;
  cancelJob();
  const { width, height } = canvasSize();
  const dpr = window.devicePixelRatio || 1;
  const view = { ...state.view };
  const current = { view, dpr, width, height, revision: doc.revision, list: itemsInView(view, width, height), at: 0,
                    cancelled: false, bands: bands.slice() };
  job = current;
  const contexts = current.bands.map(({ back }) => {
    sizeCanvas(back, width, height, dpr);
    const ctx = back.getContext("2d");
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.clearRect(0, 0, back.width, back.height);
    artTransform(ctx, view, dpr);
    return { ctx, paint: {} };
  });
  const slice = () => {
    if (current.cancelled) return;
    const started = performance.now();
    const list = current.list;
    while (current.at < list.length) {
      const end = Math.min(list.length, current.at + CLOCK_EVERY);
      for (; current.at < end; ++current.at) {
        const it = list[current.at], band = contexts[it.band] || contexts[contexts.length - 1];
        drawItem(band.ctx, it, band.paint);
      }
      if (performance.now() - started > SLICE_MS) break;
    }
    measureSince("cw:redraw-slice", started);
    if (current.at < list.length) { yieldThen(slice); return; }
    show(current);
  };
  slice();
}

// The next task, not the next frame: a redraw goes on as fast as slices allow.
const yieldChannel = new MessageChannel();
const yielded = [];
yieldChannel.port1.onmessage = () => yielded.shift()();
function yieldThen(then) { yielded.push(then); yieldChannel.port2.postMessage(0); }

function show(done) {
  job = null;
  drawnView = done.view;
  for (const { front, back } of done.bands) {
    sizeCanvas(front, done.width, done.height, done.dpr);
    const ctx = front.getContext("2d");
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.clearRect(0, 0, front.width, front.height);
    ctx.drawImage(back, 0, 0);
    front.style.transform = layerTransform(drawnView, state.view);
  }
  drawn(done.revision);
}

// Draws a change in place: the device pixels the items touched, before and after, cleared and
// drawn again from the items there. False when a full redraw is the better way.
function drawDamage(damage) {
  const front = bands.length && bands[0].front;
  if (job || settleTimer || !drawnView || damage.length > DAMAGE_ITEMS || !front || front.style.transform) return false;
  const view = drawnView, dpr = window.devicePixelRatio || 1;
  let l = Infinity, b = Infinity, r = -Infinity, t = -Infinity;
  for (const it of damage) {
    const pad = reach(it);
    l = Math.min(l, it.bbox[0] - pad); b = Math.min(b, it.bbox[1] - pad);
    r = Math.max(r, it.bbox[2] + pad); t = Math.max(t, it.bbox[3] + pad);
  }
  if (!(l <= r)) { drawn(doc.revision); return true; }
  const k = view.zoom * dpr;
  // Whole device pixels, one more each side for antialiasing.
  const x0 = Math.max(0, Math.floor((l - view.left) * k) - 1), x1 = Math.min(front.width, Math.ceil((r - view.left) * k) + 1);
  const y0 = Math.max(0, Math.floor((view.top - t) * k) - 1), y1 = Math.min(front.height, Math.ceil((view.top - b) * k) + 1);
  if (x1 <= x0 || y1 <= y0) { drawn(doc.revision); return true; }
  if ((x1 - x0) * (y1 - y0) > DAMAGE_AREA_SHARE * front.width * front.height) return false;
  // The bands the change touched, each cleared there and drawn again from its own items.
  const touched = new Map();
  for (const it of damage) {
    const band = bands[it.band] || bands[bands.length - 1];
    if (touched.has(band)) continue;
    const ctx = band.front.getContext("2d");
    ctx.save();
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.clearRect(x0, y0, x1 - x0, y1 - y0);
    ctx.beginPath();
    ctx.rect(x0, y0, x1 - x0, y1 - y0);
    ctx.clip();
    artTransform(ctx, view, dpr);
    ctx.globalAlpha = 1;
    touched.set(band, { ctx, paint: {} });
  }
  const left = view.left + x0 / k, right = view.left + x1 / k, top = view.top - y0 / k, bottom = view.top - y1 / k;
  const list = doc.grid.query(left, bottom, right, top, ++stamp).sort((p, q) => p.z - q.z);
  for (const it of list) {
    const band = touched.get(bands[it.band] || bands[bands.length - 1]);
    if (band) drawItem(band.ctx, it, band.paint);
  }
  for (const { ctx } of touched.values()) ctx.restore();
  drawn(doc.revision);
  return true;
}

// ---- what is where ---------------------------------------------------------------------------

const probe = document.createElement("canvas").getContext("2d");

// The topmost item painted within `tolerance` points of artwork point p (mode canvas), or the
// art of an svg part under the pointer (`target`, the element the browser found there) when that
// part lies above it.
export function itemAt(p, tolerance, target) {
  if (doc.mode !== "canvas" || !doc.grid) return null;
  const list = doc.grid.query(p.x - tolerance, p.y - tolerance, p.x + tolerance, p.y + tolerance, ++stamp);
  list.sort((a, b) => b.z - a.z);
  const part = doc.parts.find((it) => target && it.root.contains(target) && it.root !== target);
  const hit = target && target.closest ? target.closest("[id]") : null;
  const inPart = part && hit && part.root.contains(hit) && hit !== part.root ? hit.id : null;
  for (const it of list) {
    if (part && part.z > it.z) break;
    if (!it.path) it.path = new Path2D(it.d);
    if (it.fill && probe.isPointInPath(it.path, p.x, p.y, it.fillRule === "evenodd" ? "evenodd" : "nonzero")) return it.id;
    probe.lineWidth = Math.max(it.stroke ? it.width : 0, 2 * tolerance);
    if (probe.isPointInStroke(it.path, p.x, p.y)) return it.id;
  }
  return inPart;
}

// Ids of the items whose boxes meet the artwork rectangle (mode canvas).
export function itemsIn(l, b, r, t) {
  if (doc.mode !== "canvas" || !doc.grid) return null;
  return doc.grid.query(l, b, r, t, ++stamp).sort((p, q) => p.z - q.z).map((it) => it.id);
}

export function svgRoot() { return doc.mode === "svg" ? doc.svgRoot : null; }
