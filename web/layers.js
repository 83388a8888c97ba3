// The layers panel: the document's layers top first, each with its visibility and lock, the
// current one (where new art goes) marked; a click on a name makes that layer current.
import { $ } from "./state.js";
import { send } from "./protocol.js";

const panel = $("layers");
let shown = null;  // the layer list drawn, as JSON

// The toggles' pictures, drawn in the panel's text colour.
const picture = (body) => "data:image/svg+xml," + encodeURIComponent(
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" fill="none" stroke="#e8e8e8" stroke-width="1.4">${body}</svg>`);
const SHOWN = picture('<path d="M1 8c2-3.5 4.5-5 7-5s5 1.5 7 5c-2 3.5-4.5 5-7 5s-5-1.5-7-5z"/><circle cx="8" cy="8" r="2.2"/>');
const HIDDEN = picture('<path d="M1 8c2-3.5 4.5-5 7-5s5 1.5 7 5c-2 3.5-4.5 5-7 5s-5-1.5-7-5z" opacity=".35"/><path d="M2 14L14 2"/>');
const LOCKED = picture('<rect x="3" y="7" width="10" height="7" fill="#e8e8e8"/><path d="M5 7V5a3 3 0 0 1 6 0v2"/>');
const UNLOCKED = picture('<rect x="3" y="7" width="10" height="7" opacity=".5"/><path d="M5 7V5a3 3 0 0 1 6 0" opacity=".5"/>');

function toggle(image, pressed, title, run) {
  const button = document.createElement("button");
  button.className = "layer-toggle";
  const img = document.createElement("img");
  img.src = image;
  img.alt = "";
  button.append(img);
  button.title = title;
  button.setAttribute("aria-pressed", String(pressed));
  button.addEventListener("click", run);
  return button;
}

export function showLayers(layers) {
  if (!layers) return;
  const text = JSON.stringify(layers);
  if (text === shown) return;
  shown = text;
  const rows = layers.map((layer) => {
    const row = document.createElement("li");
    row.className = "layer" + (layer.current ? " current" : "");
    row.dataset.layer = layer.id;
    row.style.borderLeftColor = `rgb(${layer.color.join(",")})`;
    row.append(
      toggle(layer.visible ? SHOWN : HIDDEN, !layer.visible, layer.visible ? "Hide layer" : "Show layer",
             () => send({ type: "layerVisible", layer: layer.id, on: !layer.visible })),
      toggle(layer.locked ? LOCKED : UNLOCKED, layer.locked, layer.locked ? "Unlock layer" : "Lock layer",
             () => send({ type: "layerLocked", layer: layer.id, on: !layer.locked })));
    const name = document.createElement("button");
    name.className = "layer-name";
    name.textContent = layer.name;
    name.title = layer.current ? "the current layer: new art goes here" : "make this the current layer";
    name.addEventListener("click", () => { if (!layer.current) send({ type: "currentLayer", layer: layer.id }); });
    row.append(name);
    return row;
  });
  panel.querySelector("ul").replaceChildren(...rows);
}
