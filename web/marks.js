// Performance measures the benchmark reads (performance.getEntriesByType("measure")):
//   cw:document-drawn  the page's start (or an Open) to the first full drawing painted
//   cw:move-overlay    a pointer move to the overlay with its answer painted
//   cw:move-answered   a pointer move to its answer taken (the overlay changed, not yet painted)
//   cw:move-frame      a pointer move to the start of the frame that paints its answer
//   cw:change-shown    the event that changed the drawing to the change painted
//   cw:view-frame      a pan or zoom input to its frame painted
//   cw:redraw-slice    one slice of a full redraw (no slice should block a frame for long)
//   cw:document-taken, cw:delta-taken   a full copy or a delta applied to the page's copy

const channel = new MessageChannel();
const afterPaintQueue = [];
channel.port1.onmessage = () => afterPaintQueue.shift()();

// Calls `then(frameStart)` once the next frame is painted: a message posted from
// requestAnimationFrame is delivered after that frame's paint. `frameStart`: when that frame began.
let waiting = 0;
export function afterPaint(then) {
  ++waiting;
  requestAnimationFrame((frameStart) => {
    afterPaintQueue.push(() => { --waiting; then(frameStart); });
    channel.port2.postMessage(0);
  });
}
// No measure is waiting for a frame to be painted.
export function paintsIdle() { return waiting === 0; }

// A long session keeps only the latest measures of each name.
const MEASURES_KEPT = 5000;
const counts = new Map();

export function measureSince(name, start, end = performance.now()) {
  const count = (counts.get(name) || 0) + 1;
  if (count > MEASURES_KEPT) performance.clearMeasures(name);
  counts.set(name, count > MEASURES_KEPT ? 1 : count);
  performance.measure(name, { start, end });
}

// Measures from `start` to the next painted frame.
export function measureToPaint(name, start) {
  afterPaint(() => measureSince(name, start));
}
