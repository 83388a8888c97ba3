// Talking to the host. Events go one at a time, each with the revisions of what the page holds
// (`seen`); the frame answers with what changed since. The drawing itself comes separately, from
// GET /api/document, whenever a frame's revision moves past the copy the page holds.
import { state } from "./state.js";

// Pointer moves, drags and view changes: while one is on its way only the latest waits.
const FOLDED = new Set(["move", "drag", "view"]);
// A request the host takes longer than this over shows the busy indicator.
const BUSY_AFTER_MS = 300;

// The revisions of what the page holds: the document copy, the selection, tools and menus.
export const held = { revision: null, selection: null, static: null, layers: null };

// Set by the page: what to do with a frame, a document answer, a failure, the busy state.
export const hooks = {
  frame: (frame, sent) => {},
  document: async (answer, pieces) => true,
  failed: (message) => {},
  busy: (text) => {},
};

let inFlight = false;
const pending = [];
let lastViewSent = null;

// Queues an event; resolves with its frame, or null when it was folded into a later one or failed.
// `options.upload(fraction)` reports the upload of a large event.
export function send(event, options = {}) {
  return new Promise((resolve) => {
    const entry = { event, resolve, t0: options.t0 ?? performance.now(), upload: options.upload };
    if (FOLDED.has(event.type)) {
      const last = pending[pending.length - 1];
      const earlier = event.type === "view" ? pending.findIndex((p) => p.event.type === "view")
                                            : last && last.event.type === event.type ? pending.length - 1 : -1;
      if (earlier >= 0) {
        const [folded] = pending.splice(earlier, 1);
        // The folded event's wait for its answer counts from its first input.
        entry.t0 = Math.min(entry.t0, folded.t0);
        folded.resolve(null);
      }
    }
    pending.push(entry);
    pump();
  });
}

export function eventsIdle() { return !inFlight && pending.length === 0; }

function seen() {
  const out = {};
  if (held.revision !== null) out.revision = held.revision;
  if (held.selection !== null) out.selection = held.selection;
  if (held.static !== null) out.static = held.static;
  if (held.layers !== null) out.layers = held.layers;
  return out;
}

// POST with upload progress: fetch cannot report how much of a body went.
function postWithProgress(body, upload) {
  return new Promise((resolve, reject) => {
    const request = new XMLHttpRequest();
    request.open("POST", "/api/event");
    request.setRequestHeader("Content-Type", "application/json");
    request.upload.onprogress = (e) => { if (e.lengthComputable) upload(e.loaded / e.total); };
    request.upload.onload = () => upload(1);
    request.onload = () => resolve({ status: request.status, text: request.responseText });
    request.onerror = () => reject(new Error("the request failed"));
    request.send(body);
  });
}

async function post(body, upload) {
  if (upload) return postWithProgress(body, upload);
  const response = await fetch("/api/event", { method: "POST", headers: { "Content-Type": "application/json" }, body });
  return { status: response.status, text: await response.text() };
}

async function pump() {
  if (inFlight || pending.length === 0) return;
  inFlight = true;
  const entry = pending.shift();
  const body = { ...entry.event, seen: seen() };
  if (entry.event.type === "view") lastViewSent = { left: body.left, top: body.top, zoom: body.zoom };
  const view = lastViewSent;
  const busy = setTimeout(() => hooks.busy("the host is working…"), BUSY_AFTER_MS);
  let frame = null;
  try {
    const answer = await post(JSON.stringify(body), entry.upload);
    frame = JSON.parse(answer.text);
    // A refused or timed-out request answers with its error alone, not a frame.
    if (!frame || typeof frame !== "object" || !("revision" in frame)) {
      hooks.failed((frame && frame.error) || `status ${answer.status}`, false);
      frame = null;
    } else {
      merge(frame);
      hooks.frame(state.frame, { event: entry.event, t0: entry.t0, view });
      wantRevision(frame.revision);
    }
  } catch (error) {
    hooks.failed("the server does not answer: " + error.message, true);
    frame = null;
  } finally {
    clearTimeout(busy);
    hooks.busy(null);
    inFlight = false;
    entry.resolve(frame ? state.frame : null);
    pump();
  }
}

// Fills in what the frame left out because the page holds it already.
function merge(frame) {
  const before = state.frame || {};
  if (!("selection" in frame)) {
    frame.selection = before.selection || [];
    frame.selectionBounds = before.selectionBounds || null;
    frame.selectionAnchors = before.selectionAnchors || null;
  }
  if (!("tools" in frame)) frame.tools = before.tools || [];
  if (!("menuItems" in frame)) frame.menuItems = before.menuItems || [];
  if (!("warnings" in frame)) frame.warnings = before.warnings || [];
  held.selection = frame.selectionRevision ?? null;
  held.static = frame.staticRevision ?? null;
  if (!("layers" in frame)) frame.layers = before.layers || [];
  held.layers = frame.layersRevision ?? null;
  state.frame = frame;
}

// ---- the document copy ---------------------------------------------------------------------

let target = null;       // the revision the last frame named
let fetching = false;
let failedAt = null;     // a revision whose fetch failed: not asked again until another comes

export function documentIdle() { return !fetching && (target === null || held.revision === target || failedAt === target); }

function wantRevision(revision) {
  target = revision;
  syncDocument();
}

// The copy is fetched and parsed by a worker (document_worker.js), which hands its items over in
// pieces: the page takes each in a task of its own and goes on answering input meanwhile.
const reader = new Worker("/document_worker.js", { type: "module" });
let requests = 0;
let taking = null;       // a copy being taken: {taken, count} items
// The worker itself failed (not loaded, or thrown out of): no answer will come from it.
let readerFailure = null, failRequest = null;
reader.onerror = (event) => {
  readerFailure = new Error(`the page's reader of the drawing failed${event.message ? ": " + event.message : ""}`);
  if (failRequest) failRequest(readerFailure);
};

export function documentTaking() { return taking && { ...taking }; }

// The answer to GET `url` once its head has come: {answer, pieces}, `pieces` the rest of its items
// as an async iterable of arrays, with their `count` (all items, the head's included) and `bounds`.
// The status line follows a long read: the bytes received, the parse, the items taken.
function readDocument(url) {
  const started = performance.now();
  const tell = (text) => { if (performance.now() - started > BUSY_AFTER_MS) hooks.busy(text); };
  return new Promise((resolve, reject) => {
    const id = ++requests;
    const queue = [];
    let ended = false, failure = null, wake = null;
    const pieces = {
      async* [Symbol.asyncIterator]() {
        for (;;) {
          if (queue.length) {
            const items = queue.shift();
            reader.postMessage({ id, more: true });
            taking.taken += items.length;
            tell(`taking the drawing: ${taking.taken} of ${taking.count} paths`);
            yield items;
          } else if (failure) throw failure;
          else if (ended) return;
          else await new Promise((woken) => { wake = woken; });
        }
      },
    };
    // The pieces' reader, when it waits for the next message.
    const rouse = () => { if (wake) { const woken = wake; wake = null; woken(); } };
    const fail = (error) => { failure = error; reject(error); rouse(); };
    if (readerFailure) { fail(readerFailure); return; }
    failRequest = fail;
    reader.onmessage = ({ data }) => {
      // What a request given up on still had on its way.
      if (data.id !== id) return;
      if (data.kind === "progress") {
        const mb = (bytes) => (bytes / 1e6).toFixed(1);
        tell(`receiving the drawing: ${mb(data.got)}${data.total ? ` of ${mb(data.total)}` : ""} MB`);
      } else if (data.kind === "parsing") tell("reading the drawing…");
      else if (data.kind === "head") {
        taking = { taken: (data.answer.items || []).length, count: data.count };
        Object.assign(pieces, { count: data.count, bounds: data.bounds });
        resolve({ answer: data.answer, pieces });
      } else if (data.kind === "items") queue.push(data.items);
      else if (data.kind === "end") ended = true;
      else if (data.kind === "failed") fail(new Error(data.message));
      rouse();
    };
    reader.postMessage({ id, url });
  });
}

async function syncDocument() {
  if (fetching || target === null || held.revision === target || failedAt === target) return;
  fetching = true;
  const since = held.revision;
  try {
    const { answer, pieces } = await readDocument(since === null ? "/api/document"
                                                                 : `/api/document?since=${encodeURIComponent(since)}`);
    // A delta the copy cannot take (an item placed after one the page does not hold) asks for
    // a full copy next.
    held.revision = (await hooks.document(answer, pieces)) ? answer.revision : null;
    failedAt = null;
  } catch (error) {
    failedAt = target;
    hooks.failed("the drawing could not be fetched: " + error.message, true);
  } finally {
    fetching = false;
    taking = null;
    hooks.busy(null);
    syncDocument();
  }
}
