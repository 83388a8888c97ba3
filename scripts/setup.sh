#!/usr/bin/env bash
# Installs what the build needs on a Debian 12 machine (only what is missing), then configures
# and builds. Safe to run again: an up-to-date tree builds in seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

# bootstrap-icons: the public icon set that the SVG round-trip test reads every icon of.
# mingw-w64 and Wine: the 32-bit Windows module is cross-built and its test host runs under Wine.
# cpp-httplib serves the web workbench; Chromium runs its browser tests.
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libagg-dev libpugixml-dev nlohmann-json3-dev libcli11-dev
          bootstrap-icons g++-multilib
          g++-mingw-w64-i686 wine wine32:i386
          libcpp-httplib-dev chromium)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # The Windows module runs under the 32-bit Wine, which needs the i386 architecture.
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo_cmd[@]}" dpkg --add-architecture i386
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Playwright for the browser tests (it drives the Chromium installed above; it downloads nothing).
if [ ! -d tests/web/node_modules/playwright-core ] && command -v npm >/dev/null; then
  echo "setup: installing playwright-core for the browser tests"
  npm --prefix tests/web ci --no-audit --no-fund --loglevel=error
fi

# CURVEWRIGHT_BUILD_DIR and CURVEWRIGHT_CMAKE_ARGS select another build, e.g. the sanitizer one.
build_dir=${CURVEWRIGHT_BUILD_DIR:-build}
read -r -a extra_args <<< "${CURVEWRIGHT_CMAKE_ARGS:-}"
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo} "${extra_args[@]}" >/dev/null
cmake --build "$build_dir" -j"$(nproc)"
