// The measures of answered events (web/marks.js lists them): a move to its overlay painted, a
// change of the drawing to the change painted.
import { afterPaint, measureSince } from "./marks.js";
import { whenDrawn, documentRevision } from "./renderer.js";

// Events whose frames show what the user did to the drawing.
const CHANGES = new Set(["down", "up", "drag", "menu", "dialog", "undo", "redo", "escape", "keys", "select",
                         "selectAnchors", "selectAll", "moveSelection", "deleteSelection", "layerVisible", "layerLocked"]);

export function measureAnswer(frame, sent) {
  const type = sent.event.type;
  if (type === "move") {
    measureSince("cw:move-answered", sent.t0);
    afterPaint((frameStart) => {
      measureSince("cw:move-frame", sent.t0, frameStart);
      measureSince("cw:move-overlay", sent.t0);
    });
  }
  if (CHANGES.has(type) && frame.revision !== documentRevision())
    whenDrawn(frame.revision, (paintedAt) => measureSince("cw:change-shown", sent.t0, paintedAt));
}
