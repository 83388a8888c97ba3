// Dialogs: built from the module's templates, answered item by item.
import { $, state } from "./state.js";
import { send } from "./protocol.js";
import { say } from "./ui.js";

// Dialog units to pixels: two, as the module lays out what its dialogs draw (the About picture).
const DIALOG_UNIT = 2;

export function showDialog(dialog) {
  const backdrop = $("dialog-backdrop");
  if (!dialog) { backdrop.hidden = true; return; }
  const template = state.resources.dialogs[String(dialog.resourceId)] || { size: [200, 100], items: [] };
  const open = !backdrop.hidden && backdrop.dataset.name === dialog.name;
  backdrop.hidden = false;
  backdrop.dataset.name = dialog.name;
  $("dialog-title").textContent = dialog.title;
  const body = $("dialog-body");
  body.style.width = template.size[0] * DIALOG_UNIT + "px";
  body.style.height = template.size[1] * DIALOG_UNIT + "px";
  const states = new Map(dialog.items.map((item) => [item.id, item]));
  if (!open) {
    body.replaceChildren();
    for (const item of template.items) body.append(dialogItem(item));
  }
  // What the dialog's draw callback drew: its pictures.
  for (const old of body.querySelectorAll(".dialog-picture")) old.remove();
  for (const p of dialog.drawn || []) {
    if (p.kind !== "picture" || !p.points.length) continue;
    const image = document.createElement("img");
    image.className = "dialog-picture";
    image.src = `/pictures/${p.resourceId}.svg`;
    image.alt = "";
    // Placed in dialog units like the items; the picture's own pixels are already at that scale.
    Object.assign(image.style, { left: p.points[0][0] * DIALOG_UNIT + "px", top: p.points[0][1] * DIALOG_UNIT + "px" });
    body.prepend(image);
  }
  for (const element of body.querySelectorAll("[data-item]")) {
    const item = states.get(Number(element.dataset.item));
    if (!item) continue;
    const input = element.matches("input") ? element : element.querySelector("input");
    if (input && input.type === "text" && document.activeElement !== input) input.value = item.text;
    if (input && (input.type === "checkbox" || input.type === "radio")) input.checked = item.checked;
    const control = input || element;
    control.disabled = !item.enabled;
  }
}

function place(element, rect) {
  const [x, y, w, h] = rect;
  Object.assign(element.style, { left: x * DIALOG_UNIT + "px", top: y * DIALOG_UNIT + "px",
    width: w * DIALOG_UNIT + "px", height: h * DIALOG_UNIT + "px" });
  return element;
}

function dialogItem(item) {
  const label = (text) => (text || "").replace(/&(.)/g, "$1");
  const step = (kind, value) => send({ type: "dialog", step: kind, item: item.id, value });
  let element;
  if (item.kind === "default-button" || item.kind === "button") {
    element = document.createElement("button");
    element.textContent = label(item.text);
    element.addEventListener("click", () => step("press"));
  } else if (item.kind === "static") {
    element = document.createElement("span");
    element.textContent = label(item.text);
  } else if (item.kind === "group") {
    element = document.createElement("fieldset");
    const legend = document.createElement("legend");
    legend.textContent = label(item.text);
    element.append(legend);
  } else if (item.kind === "number" || item.kind === "text") {
    element = document.createElement("input");
    element.type = "text";
    element.addEventListener("change", () => {
      const value = parseFloat(element.value);
      if (Number.isFinite(value)) step("set", value);
      else say(`"${element.value}" is not a number`, true);
    });
    element.addEventListener("keydown", (e) => { if (e.key === "Enter") element.blur(); });
  } else if (item.kind === "checkbox" || item.kind === "radio") {
    element = document.createElement("label");
    const input = document.createElement("input");
    input.type = item.kind;
    if (item.kind === "radio") input.name = "group-" + (item.group || 0);
    input.addEventListener("change", () => step("check", input.checked ? 1 : 0));
    element.append(input, document.createTextNode(label(item.text)));
  } else {
    element = document.createElement("div");
  }
  if (item.kind === "group") element.style.pointerEvents = "none";
  element.dataset.item = item.id;
  return place(element, item.rect);
}

document.addEventListener("keydown", (e) => {
  if ($("dialog-backdrop").hidden) return;
  const { ok, cancel } = state.resourceIds.hostItems;
  if (e.key === "Escape") send({ type: "dialog", step: "press", item: cancel });
  if (e.key === "Enter" && !(document.activeElement && document.activeElement.type === "text"))
    send({ type: "dialog", step: "press", item: ok });
});

