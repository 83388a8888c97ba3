// The guide on the status line and in the tooltips: what the current tool expects now (the cursor
// it shows says where it is in its clicks), what the keys held change, and a point being typed.
import { $, state, update, SELECTION_TOOL } from "./state.js";
import { typed } from "./coordinates.js";

export const SELECTION_LETTER = "V";
const SELECTION_GUIDE = "click art to select it; shift-click adds or removes; drag a marquee around paths";

// Whether the module has answered a pointer event since the tool was chosen: until then the
// cursor in the frame may be the one it showed before (another tool's, another drawing's), and the
// guide shows the tool's whole clicks.
let pointerSeen = false;
const POINTER_EVENTS = new Set(["move", "drag", "down", "up"]);
export function toolChosen() { pointerSeen = false; }
export function notePointerAnswered(frame, sent) {
  if (!frame.error && POINTER_EVENTS.has(sent.event.type)) pointerSeen = true;
}

export function toolOf(title) {
  return ((state.frame && state.frame.tools) || []).find((t) => t.title === title) || null;
}

// The tool's tooltip: its name and key, its clicks and its keys.
export function tooltipOf(tool) {
  const guide = tool.guide;
  if (!guide) return tool.tooltip || tool.title;
  const lines = [`${tool.tooltip || tool.title} (${guide.letter})`, guide.clicks];
  for (const key of guide.keys) lines.push(`${key.held}: ${key.effect}`);
  return lines.join("\n");
}

export function selectionTooltip() { return `Selection (${SELECTION_LETTER})\n${SELECTION_GUIDE}`; }

// What the tool waits for now and what the held keys do to it.
export function guideText() {
  if (state.tool === SELECTION_TOOL) return SELECTION_GUIDE;
  const tool = toolOf(state.tool);
  const guide = tool && tool.guide;
  if (!guide) return "";
  const cursor = pointerSeen && state.frame ? String(state.frame.cursor) : "";
  const parts = [guide.steps[cursor] || guide.clicks];
  const held = guide.keys.filter((key) => key.mods & state.mods);
  for (const key of held) parts.push(`${key.held}: ${key.effect}`);
  return parts.join(" · ");
}

// What a press now would be refused for, when the tool shows it cannot take one.
export function refusalText() {
  const tool = toolOf(state.tool);
  if (!pointerSeen || !tool || !tool.guide || !state.frame) return null;
  const cannot = tool.guide.steps[String(state.frame.cursor)];
  return state.frame.cursor === state.resourceIds.cursors.CannotEdit && cannot ? cannot : null;
}

export function showGuide() {
  update($("guide"), { textContent: guideText() });
  update($("typed-point"), { textContent: typed.text ? `point: ${typed.text}` : "", hidden: !typed.text });
}
