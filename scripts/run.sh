#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job: the kernel demonstration until the
# command line can run an example script.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh
build_dir=${CURVEWRIGHT_BUILD_DIR:-build}
if [ -x "$build_dir/bin/curvewright" ] && [ -f examples/arcs.cws ]; then
  mkdir -p out
  "$build_dir/bin/curvewright" run examples/arcs.cws --in examples/start.svg --out out/arcs.svg
  echo "wrote out/arcs.svg"
else
  "$build_dir/bin/kernel-demo"
fi
