// Typed points: while a tool is active, what the user types places the next press exactly there.
// `x,y` is absolute, `@dx,dy` relative to the last press, `@length<angle` polar from it (degrees,
// counter-clockwise, y up); all in the document's units. Enter places it as a real pointer would
// come: a move there, a press and a release.
import { state, SELECTION_TOOL, UNIT_POINTS } from "./state.js";

const NUMBER = String.raw`\s*([-+]?(?:\d+\.?\d*|\.\d+)(?:e[-+]?\d+)?)\s*`;
const ABSOLUTE = new RegExp(`^${NUMBER},${NUMBER}$`, "i");
const RELATIVE = new RegExp(`^@${NUMBER},${NUMBER}$`, "i");
const POLAR = new RegExp(`^@${NUMBER}<${NUMBER}$`, "i");
// The characters a typed point is made of: anything else is left to the shortcuts.
const TYPED = /^[-+0-9.,@<eE]$/;

export const typed = { text: "", lastPress: null };

function unitScale() { return UNIT_POINTS[state.frame ? state.frame.units : "pt"] || 1; }

// The artwork point the text names, or a reason it names none.
export function parsePoint(text, lastPress = typed.lastPress, scale = unitScale()) {
  let m = ABSOLUTE.exec(text);
  if (m) return { point: { x: Number(m[1]) * scale, y: Number(m[2]) * scale } };
  const relative = RELATIVE.exec(text), polar = POLAR.exec(text);
  if (!relative && !polar) return { why: "type x,y, @dx,dy or @length<angle" };
  if (!lastPress) return { why: "nothing pressed yet for @ to start from: type x,y" };
  if (relative) return { point: { x: lastPress.x + Number(relative[1]) * scale, y: lastPress.y + Number(relative[2]) * scale } };
  const length = Number(polar[1]) * scale, angle = (Number(polar[2]) * Math.PI) / 180;
  return { point: { x: lastPress.x + length * Math.cos(angle), y: lastPress.y + length * Math.sin(angle) } };
}

// Takes a key while a tool is active: true when it belonged to the typed point. `place(p)` sends
// the press; `changed()` shows the text; `refuse(why)` says why Enter placed nothing.
export function typeKey(e, { place, changed, refuse }) {
  if (state.tool === SELECTION_TOOL || e.ctrlKey || e.metaKey || e.altKey) return false;
  if (e.key === "Enter" && typed.text) {
    const { point, why } = parsePoint(typed.text);
    if (!point) { refuse(`"${typed.text}": ${why}`); return true; }
    typed.text = "";
    changed();
    place(point);
    return true;
  }
  if (e.key === "Backspace" && typed.text) { typed.text = typed.text.slice(0, -1); changed(); return true; }
  if (e.key === "Escape" && typed.text) { typed.text = ""; changed(); return true; }
  // A letter starts no point (the tool shortcuts have them), but an exponent inside one is fine.
  if (e.key.length !== 1 || !TYPED.test(e.key) || (!typed.text && /[eE]/.test(e.key))) return false;
  typed.text += e.key;
  changed();
  return true;
}

// Every press the tool has, pointer or typed, is where the next @ starts.
export function notePress(p) { typed.lastPress = { x: p.x, y: p.y }; }
