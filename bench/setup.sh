#!/usr/bin/env bash
# Installs what the benchmark alone needs (the peer library it is compared with, lib2geom) and
# configures and builds it in build-bench (Release). The normal build and the tests never need it.
# usage: bench/setup.sh   (BENCH_BUILD_DIR selects another build directory)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(libbenchmark-dev lib2geom-dev libboost-dev pkg-config python3)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "bench/setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

build_dir=${BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCW_BENCH_LIB2GEOM=ON >/dev/null
cmake --build "$build_dir" --target intersection-bench -j"$(nproc)"
