// `curvewright serve FILE` for the benchmarks, with preferences of its own in `work`; resolves
// once the server prints its address. `wrapper` runs it under another command (taskset -c N).
import { spawn } from "node:child_process";
import { join } from "node:path";

export function serve(build, file, work, wrapper = []) {
  const program = [...wrapper, join(build, "bin", "curvewright"), "serve", file, "--preferences", join(work, "prefs.json")];
  const child = spawn(program[0], program.slice(1), { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((done, fail) => {
    let out = "";
    child.stdout.on("data", (chunk) => {
      out += chunk;
      if (out.includes("\n")) done({ child, address: out.split("\n")[0].trim() });
    });
    child.on("exit", (code) => fail(new Error("the server stopped with " + code)));
  });
}
