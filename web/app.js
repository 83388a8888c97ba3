// The web workbench page. The server (curvewright serve) is the host: every pointer event, key
// change, menu item and dialog answer goes to it as one event and comes back as a small frame
// (the module's annotations, cursor, undo names, an open dialog, the revisions of the drawing and
// the selection). The page keeps its own copy of the drawing, fetched as it changes, draws it,
// and turns the user's input into artwork coordinates. Each concern lives in its own module; this
// one wires them together.
import { state, canvasSize, toView } from "./state.js";
import { send, hooks, held, eventsIdle, documentIdle, documentTaking } from "./protocol.js";
import { applyDocument, whenDrawn, drawingIdle, documentCopy } from "./renderer.js";
import { drawOverlay } from "./overlay.js";
import { say, showBusy, clearStaleMessage, showToolsAndMenus, showCursor, showUndo, showRedo, showFile, showTool,
         openUrls, showWarnings, showRefusals } from "./ui.js";
import { showDialog } from "./dialogs.js";
import { showLayers } from "./layers.js";
import { notePointerAnswered } from "./status.js";
import { measureSince } from "./marks.js";
import { measureAnswer } from "./measures.js";
import { fitPage } from "./view.js";
import { showError } from "./actions.js";
import "./pointer.js";
import "./keys.js";

// What the answer to an event does before its frame is shown, whatever the frame holds.
const ON_ANSWER = [clearStaleMessage, notePointerAnswered, measureAnswer];

// Each field of a frame and what shows it, called in this order as show(value, frame, sent) for
// the fields the frame has.
const FRAME_FIELDS = [
  ["staticRevision", showToolsAndMenus],
  // The module's annotations, with the snap target and the selection's marks.
  ["annotations", (annotations, frame, sent) => drawOverlay(frame, sent.view)],
  ["cursor", showCursor],
  ["undo", showUndo],
  ["redo", showRedo],
  ["fileName", showFile],
  ["tool", showTool],
  ["openedUrls", openUrls],
  ["warnings", showWarnings],
  ["layers", showLayers],
  ["refusals", showRefusals],
  ["error", showError],
  ["dialog", showDialog],
];

hooks.frame = (frame, sent) => {
  for (const then of ON_ANSWER) then(frame, sent);
  for (const [field, show] of FRAME_FIELDS) if (field in frame) show(frame[field], frame, sent);
};

hooks.document = async (answer, pieces) => {
  const started = performance.now();
  const taken = await applyDocument(answer, pieces);
  measureSince(answer.full ? "cw:document-taken" : "cw:delta-taken", started);
  return taken;
};

// A refused request carries only its message: the drawing shown stays as it is.
hooks.failed = (message) => say(message, true);
hooks.busy = showBusy;

async function start() {
  state.resources = await (await fetch("/api/resources")).json();
  if (!state.resources.dialogs) state.resources.dialogs = {};
  Object.assign(state.resourceIds, await (await fetch("/api/resource-ids")).json());
  const first = await send({ type: "state" });
  if (!first) return;
  // From the page's start to the whole drawing painted.
  whenDrawn(first.revision, (paintedAt) => measureSince("cw:document-drawn", 0, paintedAt));
  fitPage(first.page);
}

// For the browser tests and the benchmark: where an artwork point is in page pixels, the last
// frame, the page's copy of the drawing (and how much of a new one is taken while it comes in
// pieces), and whether everything sent has been answered and drawn.
window.curvewright = {
  toPage(x, y) {
    const r = canvasSize(), p = toView(x, y);
    return { x: r.left + p.x, y: r.top + p.y };
  },
  frame: () => state.frame,
  document: documentCopy,
  taking: documentTaking,
  held: () => ({ ...held }),
  idle: () => eventsIdle() && documentIdle() && drawingIdle(),
};
start();
