// Renders the artwork's SVG sources (plugin/resources/artwork) to the PNG files the Windows
// module carries, with the system's Chromium. Run after changing an image:
//   node scripts/render_artwork.mjs
// (needs tests/web's node_modules: npm --prefix tests/web install).
import { readdirSync, readFileSync, writeFileSync } from "node:fs";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { launch } from "../tests/web/browser.mjs";

const root = join(dirname(fileURLToPath(import.meta.url)), "..", "plugin", "resources", "artwork");
const browser = await launch();
for (const folder of ["icons", "cursors", "pictures"]) {
  for (const name of readdirSync(join(root, folder)).filter((n) => n.endsWith(".svg"))) {
    const svg = readFileSync(join(root, folder, name), "utf8");
    const width = Number(/width="(\d+)"/.exec(svg)[1]);
    const height = Number(/height="(\d+)"/.exec(svg)[1]);
    const page = await browser.newPage({ viewport: { width, height } });
    await page.setContent(`<html><body style="margin:0;background:transparent">${svg}</body></html>`);
    const png = await page.screenshot({ clip: { x: 0, y: 0, width, height }, omitBackground: true });
    await page.close();
    writeFileSync(join(root, folder, name.replace(/\.svg$/, ".png")), png);
    console.log(`${folder}/${name} -> png (${width}x${height})`);
  }
}
await browser.close();
