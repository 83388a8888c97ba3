// The keyboard: modifier keys go to the module's tool as they change, a letter picks its tool,
// typed points place presses, and the shortcuts of the menus and the view.
import { $, state, SELECTION_TOOL } from "./state.js";
import { send } from "./protocol.js";
import { say, chooseTool } from "./ui.js";
import { selectionKey, isPageTool } from "./selection.js";
import { showGuide, SELECTION_LETTER } from "./status.js";
import { typeKey } from "./coordinates.js";
import { modsOf, placeTyped } from "./pointer.js";
import { ZOOM_STEP, zoomAt, fitPage, centre } from "./view.js";
import { actions } from "./actions.js";

const MODIFIER_KEYS = ["Shift", "Alt", "Control", "Meta", "CapsLock"];

function onModifierKey(e) {
  if (!MODIFIER_KEYS.includes(e.key)) return;
  const mods = modsOf(e);
  if (mods === state.mods) return;
  state.mods = mods;
  if (!isPageTool(state.tool)) send({ type: "keys", mods });
}

// The key that picks each tool: the module's tools' from their guides, the Selection tool's own.
function toolForLetter(key) {
  const letter = key.toUpperCase();
  if (letter === SELECTION_LETTER) return SELECTION_TOOL;
  const tool = ((state.frame && state.frame.tools) || []).find((t) => t.guide && t.guide.letter === letter);
  return tool ? tool.title : null;
}

function typingElsewhere(e) { return e.target && e.target.matches && e.target.matches("input, textarea"); }

// Shortcuts with Ctrl (Cmd), by key.
const COMMANDS = new Map([
  ["s", () => actions.save()],
  ["o", () => actions.open()],
  ["y", () => send({ type: "redo" })],
  ["z", (e) => send({ type: e.shiftKey ? "redo" : "undo" })],
  ["=", () => zoomAt(ZOOM_STEP, centre())],
  ["+", () => zoomAt(ZOOM_STEP, centre())],
  ["-", () => zoomAt(1 / ZOOM_STEP, centre())],
  ["0", () => fitPage(state.frame.page)],
]);

document.addEventListener("keydown", (e) => {
  if (!$("dialog-backdrop").hidden || typingElsewhere(e)) return;
  if (e.key === " ") { state.spaceHeld = true; return; }
  onModifierKey(e);
  if (selectionKey(e)) return;
  const command = e.ctrlKey || e.metaKey;
  if (typeKey(e, { place: placeTyped, changed: showGuide, refuse: (why) => say(why, true) })) { e.preventDefault(); return; }
  const letterTool = !command && !e.altKey && e.key.length === 1 ? toolForLetter(e.key) : null;
  const shortcut = command ? COMMANDS.get(e.key.toLowerCase()) : null;
  if (e.key === "Escape") send({ type: "escape" });
  else if (letterTool) chooseTool(letterTool);
  else if (shortcut) { e.preventDefault(); shortcut(e); }
});
document.addEventListener("keyup", (e) => {
  if (e.key === " ") state.spaceHeld = false;
  onModifierKey(e);
});
