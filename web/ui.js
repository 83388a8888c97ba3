// The chrome around the drawing: the message line, the file name, the toolbox and the menus,
// and what of each frame shows there.
import { $, state, canvas, update, SELECTION_TOOL, DIRECT_TOOL } from "./state.js";
import { send } from "./protocol.js";
import { documentRevision } from "./renderer.js";
import { tooltipOf, selectionTooltip, showGuide, toolChosen } from "./status.js";

// `action`, when given, is a button after the text: { label, run }.
export function say(text, isError = false, action = null) {
  const message = $("message");
  message.textContent = text || "";
  message.classList.toggle("error", isError);
  if (action) {
    const button = document.createElement("button");
    button.textContent = action.label;
    button.addEventListener("click", () => { say(""); action.run(); });
    message.append(" ", button);
  }
}

// What the host is busy with (null: nothing), beside the message line.
export function showBusy(text) {
  $("busy").textContent = text || "";
  canvas.classList.toggle("busy", !!text);
}

// Events that do something when they succeed: a message left by an earlier one is then stale,
// for these even when the drawing did not change.
const ACTIONS = new Set(["down", "up", "menu", "dialog", "undo", "redo", "select", "tool", "selectionTool", "open", "save"]);
const STALE_EVEN_UNCHANGED = new Set(["undo", "redo", "select", "tool", "selectionTool", "open", "save"]);

export function clearStaleMessage(frame, sent) {
  const type = sent.event.type;
  if (!frame.error && ACTIONS.has(type) && (frame.revision !== documentRevision() || STALE_EVEN_UNCHANGED.has(type)))
    say("");
}

// The frame's `warnings`: what the reader made good in the drawing, said once per drawing.
export function showWarnings(warnings) {
  const text = JSON.stringify(warnings);
  if (text === state.warningsShown) return;
  state.warningsShown = text;
  if (warnings.length) say("warning: " + warnings.join("; "), true);
}

// The frame's `refusals`: edits the host refused, as it tells the user.
export function showRefusals(refusals) { say(refusals.join("; "), true); }

// The frame's `openedUrls`.
export function openUrls(urls) {
  for (const url of urls || []) {
    say("the module opens " + url);
    window.open(url, "_blank", "noopener");
  }
}

// Which file Save writes, if any: the served file, never one the user did not name for this drawing.
export function showFile(fileName, frame) {
  const save = $("menu-save"), name = $("file-name");
  update(save, {
    disabled: !frame.canSave,
    textContent: frame.canSave ? `Save to ${frame.fileName}` : "Save",
    title: frame.canSave ? `writes ${frame.savePath}` : "this drawing is not from the served file: Save As (download) keeps it",
  });
  update(name, {
    textContent: frame.canSave ? frame.fileName : `${frame.fileName} (not on the server: Save As keeps it)`,
    title: frame.canSave ? frame.savePath : "",
  });
}

export function showCursor(number) {
  const cursor = state.tool === SELECTION_TOOL || state.tool === DIRECT_TOOL || !number ? "default"
                                                                  : `url("/cursors/${number}.svg") 16 16, crosshair`;
  if (canvas.dataset.cursor !== cursor) canvas.style.cursor = canvas.dataset.cursor = cursor;
}

// The Edit menu's Undo and Redo name the step they would take.
export function showUndo(step) { showStep($("menu-undo"), "Undo", step); }
export function showRedo(step) { showStep($("menu-redo"), "Redo", step); }
function showStep(button, plain, step) {
  update(button, { textContent: step || plain, disabled: !step });
}

// ---- the toolbox ---------------------------------------------------------------------------

// The module's tools and menu items, built again only when its `staticRevision` moves.
let staticShown = null;
export function showToolsAndMenus(revision, frame) {
  if (revision === staticShown && staticShown !== null) return;
  staticShown = revision;
  if (frame.tools.length || frame.menuItems.length) { buildToolbox(frame.tools); buildMenus(frame.menuItems); }
}

// The frame's `tool`: the host's current tool, marked in the toolbox (none: the guide still follows
// the cursor).
export function showTool(title) {
  if (title) markTool(title);
  else showGuide();
}

export function buildToolbox(tools) {
  const box = $("toolbox");
  box.replaceChildren();
  const selection = document.createElement("div");
  selection.className = "tool-set";
  selection.append(toolButton({ title: SELECTION_TOOL, tooltip: "Selection", icon: null }));
  box.append(selection);
  const direct = document.createElement("div");
  direct.className = "tool-set";
  direct.append(toolButton({ title: DIRECT_TOOL, tooltip: "Direct Selection: anchors (click, shift-click, drag a marquee)",
    icon: null, picture: DIRECT_PICTURE }));
  box.append(direct);
  // Sets in registration order, each led by its first tool.
  const sets = new Map();
  for (const tool of tools) {
    const leader = tool.toolsetLeader >= 0 ? tools.find((t) => t.number === tool.toolsetLeader) : tool;
    const key = (leader || tool).title;
    if (!sets.has(key)) sets.set(key, []);
    sets.get(key).push(tool);
  }
  for (const [leader, members] of sets) {
    const set = document.createElement("div");
    set.className = "tool-set" + (members.length > 1 ? " has-more" : "");
    set.dataset.leader = leader;
    const shown = members.find((t) => t.title === (state.shownInSet[leader] || leader)) || members[0];
    const main = toolButton(shown);
    set.append(main);
    if (members.length > 1) {
      const flyout = document.createElement("div");
      flyout.className = "flyout";
      for (const member of members) {
        const button = toolButton(member);
        button.addEventListener("click", (e) => {
          e.stopPropagation();
          state.shownInSet[leader] = member.title;
          set.classList.remove("open");
          buildToolbox(tools);
        });
        flyout.append(button);
      }
      set.append(flyout);
      // A press held on the set, or a right click, opens it to the others.
      let timer = null;
      main.addEventListener("pointerdown", () => { timer = setTimeout(() => set.classList.add("open"), 350); });
      main.addEventListener("pointerup", () => clearTimeout(timer));
      main.addEventListener("contextmenu", (e) => { e.preventDefault(); set.classList.toggle("open"); });
    }
    box.append(set);
  }
  markTool(state.tool);
}

// The host's own tools: a black arrow picks objects, a white one anchors.
const SELECTION_PICTURE = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path d="M9 4v22l6-6 4 9 3-1-4-9h8z" fill="#222"/></svg>';
const DIRECT_PICTURE = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><path d="M9 4v22l6-6 4 9 3-1-4-9h8z" fill="#fff" stroke="#222" stroke-width="1.5"/></svg>';

function toolButton(tool) {
  const button = document.createElement("button");
  button.className = "tool-button";
  button.title = tool.title === SELECTION_TOOL ? selectionTooltip() : tooltipOf(tool);
  button.dataset.tool = tool.title;
  button.setAttribute("aria-label", tool.title);
  const image = document.createElement("img");
  image.alt = "";
  image.src = tool.icon ? `/icons/${tool.icon}.svg` : "data:image/svg+xml," + encodeURIComponent(tool.picture || SELECTION_PICTURE);
  button.append(image);
  button.addEventListener("click", () => chooseTool(tool.title));
  button.addEventListener("dblclick", () => showOptions(tool));
  return button;
}

// A tool without options opens no dialog: say so rather than seem to ignore the double-click.
async function showOptions(tool) {
  const name = tool.tooltip || tool.title;
  if (tool.title === SELECTION_TOOL || tool.title === DIRECT_TOOL) { say(`the ${name} tool has no options`); return; }
  const frame = await send({ type: "options" });
  if (frame && !frame.error && !frame.dialog) say(`${name} has no options`);
}

export function chooseTool(title) {
  // A tool picked by its key from a set shows on the set's face, as a pick from its flyout does.
  const set = document.querySelector(`#toolbox .tool-set .tool-button[data-tool="${CSS.escape(title)}"]`)?.closest(".tool-set");
  if (set && set.dataset.leader && set.querySelector(":scope > .tool-button").dataset.tool !== title) {
    state.shownInSet[set.dataset.leader] = title;
    buildToolbox(state.frame.tools);
  }
  state.tool = title;
  toolChosen();
  markTool(title);
  send(title === SELECTION_TOOL || title === DIRECT_TOOL ? { type: "selectionTool" } : { type: "tool", title });
}

export function markTool(title) {
  state.tool = title;
  for (const button of document.querySelectorAll("#toolbox > .tool-set > .tool-button"))
    button.classList.toggle("active", button.dataset.tool === title);
  update($("current-tool"), { textContent: title });
  showGuide();
}

// ---- menus ---------------------------------------------------------------------------------

export function buildMenus(menuItems) {
  const path = $("menu-path"), help = $("menu-help");
  path.replaceChildren();
  help.replaceChildren();
  for (const item of menuItems) {
    const button = document.createElement("button");
    button.textContent = item.text.replace(/&/g, "");
    button.dataset.menuItem = item.name;
    button.addEventListener("click", () => { closeMenus(); send({ type: "menu", name: item.name }); });
    (/help|about/i.test(item.group) ? help : path).append(button);
  }
}

export function closeMenus() { for (const m of document.querySelectorAll(".menu.open")) m.classList.remove("open"); }

for (const menu of document.querySelectorAll(".menu")) {
  menu.querySelector(".menu-title").addEventListener("click", (e) => {
    e.stopPropagation();
    const open = menu.classList.contains("open");
    closeMenus();
    if (!open) menu.classList.add("open");
  });
}
document.addEventListener("click", closeMenus);

