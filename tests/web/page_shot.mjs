// The README's picture of the page: `curvewright serve` on examples/start.svg, Arc by three points
// two clicks in, the third point under the pointer. Usage: node tests/web/page_shot.mjs OUT.png
import { spawn } from "node:child_process";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "./browser.mjs";

const here = dirname(fileURLToPath(import.meta.url));
const bin = process.env.CURVEWRIGHT_BIN || join(here, "..", "..", "build", "bin");
const out = process.argv[2] || join(here, "..", "..", "examples", "page.png");
const work = mkdtempSync(join(tmpdir(), "curvewright-shot-"));

const server = spawn(join(bin, "curvewright"), ["serve", join(here, "..", "..", "examples", "start.svg"),
                     "--preferences", join(work, "prefs.json")], { stdio: ["ignore", "pipe", "inherit"] });
const address = await new Promise((resolve, reject) => {
  let text = "";
  server.stdout.on("data", (chunk) => { text += chunk; if (text.includes("\n")) resolve(text.split("\n")[0].trim()); });
  server.on("exit", (code) => reject(new Error("the server stopped with " + code)));
});
const browser = await launch();
try {
  const page = await browser.newPage({ viewport: { width: 960, height: 600 } });
  const idle = async () => { while (!(await page.evaluate(() => window.curvewright && window.curvewright.frame() && window.curvewright.idle()))) await page.waitForTimeout(10); };
  await page.goto(address);
  await idle();
  const at = (x, y) => page.evaluate(([x, y]) => window.curvewright.toPage(x, y), [x, y]);
  const click = async (x, y) => {
    const p = await at(x, y);
    await page.mouse.move(p.x, p.y); await idle();
    await page.mouse.down(); await idle();
    await page.mouse.up(); await idle();
  };
  await page.locator("#canvas").focus();
  await page.keyboard.press("p");
  await idle();
  await click(90, 50);
  await click(230, 50);
  const third = await at(180, 95);
  await page.mouse.move(third.x, third.y);
  await idle();
  await page.screenshot({ path: out });
} finally {
  await browser.close();
  await new Promise((gone) => { server.once("exit", gone); server.kill("SIGTERM"); });
  rmSync(work, { recursive: true, force: true });
}
