// Reads the page's copy of the drawing off the page's own thread (a module worker of the page,
// see protocol.js): fetches GET /api/document, parses it, and posts it back. A copy of many items
// goes in pieces, each posted on its own, and a new one only as the page starts taking one: a
// piece is a short task on the page, and what else comes for the page (an answer to a move, a
// frame to paint) waits behind a piece or two, never behind the whole copy.
//
// Takes {id, url} (a new request: any earlier one is dropped) and {id, more: true} (the page took
// a piece). Posts, each message with its request's id: {kind: "progress", got, total} while the
// body comes (bytes; total 0 when unknown), {kind: "parsing"}, then {kind: "head", answer, count,
// bounds} (the answer with its first piece of items; count: all its items; bounds: [left,
// bottom, right, top] around them all, or null), {kind: "items", items} for each further piece,
// and {kind: "end"}; or {kind: "failed", message}.

import { boundsOf } from "./bounds.js";

// Items per piece: taking one on the page, clone included, stays far below a frame.
const PIECE_ITEMS = 2048;
// Pieces on their way to the page at a time: enough that it need not wait for the next while it
// takes one, few enough that an answer waits behind little.
const PIECES_AHEAD = 2;

async function readBody(response, tell) {
  const total = Number(response.headers.get("Content-Length")) || 0;
  const reader = response.body.getReader();
  const chunks = [];
  let got = 0;
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    got += value.length;
    tell({ kind: "progress", got, total });
  }
  const bytes = new Uint8Array(got);
  let at = 0;
  for (const chunk of chunks) { bytes.set(chunk, at); at += chunk.length; }
  return new TextDecoder().decode(bytes);
}

let current = null;  // the request being answered: {id, items, at}

function post(id, message) { postMessage({ id, ...message }); }

function postPiece(request) {
  const { id, items, at } = request;
  if (at < items.length) {
    request.at = at + PIECE_ITEMS;
    post(id, { kind: "items", items: items.slice(at, at + PIECE_ITEMS) });
  }
  if (request.at >= items.length) {
    post(id, { kind: "end" });
    if (current === request) current = null;
  }
}

async function respond(id, url) {
  try {
    const response = await fetch(url);
    const text = await readBody(response, (message) => post(id, message));
    post(id, { kind: "parsing" });
    const answer = JSON.parse(text);
    if (!response.ok || !answer || typeof answer !== "object" || !("revision" in answer))
      throw new Error((answer && answer.error) || `status ${response.status}`);
    if (current?.id !== id) return;
    const items = Array.isArray(answer.items) ? answer.items : [];
    const head = Array.isArray(answer.items) ? { ...answer, items: items.slice(0, PIECE_ITEMS) } : answer;
    post(id, { kind: "head", answer: head, count: items.length, bounds: boundsOf(items) });
    Object.assign(current, { items, at: PIECE_ITEMS });
    for (let ahead = 0; ahead < PIECES_AHEAD && current?.id === id; ++ahead) postPiece(current);
  } catch (error) {
    post(id, { kind: "failed", message: error.message });
    if (current?.id === id) current = null;
  }
}

onmessage = ({ data: { id, url, more } }) => {
  if (url) {
    current = { id, items: null, at: 0 };
    respond(id, url);
  } else if (more && current?.id === id && current.items) postPiece(current);
};
