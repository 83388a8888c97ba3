// Starting the system's Chromium for the browser tests and the artwork renderer: the chromium on
// PATH (or $CURVEWRIGHT_CHROMIUM), headless, with nothing that reaches out to the network.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

export function chromiumPath() {
  if (process.env.CURVEWRIGHT_CHROMIUM) return process.env.CURVEWRIGHT_CHROMIUM;
  for (const name of ["chromium", "chromium-browser", "google-chrome"]) {
    try {
      return execFileSync("which", [name], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("no chromium on PATH; install Debian's chromium or set CURVEWRIGHT_CHROMIUM");
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    headless: true,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
}
