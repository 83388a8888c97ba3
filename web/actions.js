// The File and Edit menus' own items: Open, Save, Save As (a download of the drawing as saved),
// Undo and Redo; and the message of a failed event, which may offer Save As.
import { $, state } from "./state.js";
import { send } from "./protocol.js";
import { whenDrawn } from "./renderer.js";
import { measureSince } from "./marks.js";
import { say, showBusy, closeMenus } from "./ui.js";
import { fitPage } from "./view.js";

export const actions = {
  open: () => $("open-file").click(),
  save: () => send({ type: "save" }).then((f) => f && !f.error && say("saved " + f.savePath)),
  saveAs: () => {
    const link = document.createElement("a");
    link.href = "/api/document.svg";
    link.download = state.frame ? state.frame.fileName : "drawing.svg";
    link.click();
  },
  undo: () => send({ type: "undo" }),
  redo: () => send({ type: "redo" }),
};
for (const button of document.querySelectorAll("[data-action]"))
  button.addEventListener("click", () => { closeMenus(); actions[button.dataset.action](); });

// The frame's `error`: when a Save failed, the message offers Save As.
export function showError(error, frame) {
  if (error) say(error, true, frame.offerSaveAs ? { label: "Save As (download)", run: actions.saveAs } : null);
}

// A large file takes a while to go up, be read and come back: each stage shows on the status line.
$("open-file").addEventListener("change", async () => {
  const file = $("open-file").files[0];
  if (!file) return;
  const started = performance.now();
  showBusy(`reading ${file.name}`);
  const svg = await file.text();
  const frame = await send({ type: "open", svg, name: file.name }, {
    t0: started,
    upload: (fraction) => showBusy(fraction < 1 ? `sending ${file.name}: ${Math.round(fraction * 100)}%`
                                                : `the host is reading ${file.name}…`),
  });
  $("open-file").value = "";
  if (!frame || frame.error) return;
  whenDrawn(frame.revision, (paintedAt) => measureSince("cw:document-drawn", started, paintedAt));
  fitPage(frame.page);
});
