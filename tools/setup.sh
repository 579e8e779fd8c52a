#!/usr/bin/env bash
# Sets up a Debian 12 machine for Skyhen, builds it into build/ (incrementally), then plays the
# game or runs the tests.
#
#   tools/setup.sh run [skyhen flags...]   build, then start the game with those flags
#   tools/setup.sh test                    build with warnings as errors, then run every test
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

mode="${1:-}"
case "$mode" in
  run | test) shift ;;
  *)
    echo "usage: tools/setup.sh run [skyhen flags...] | tools/setup.sh test" >&2
    exit 2
    ;;
esac

packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev
  libsqlite3-dev nlohmann-json3-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth sox librsvg2-bin python3
)
if [[ "$mode" == test ]]; then
  # The fuzz targets build with clang's libFuzzer and sanitizers.
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} > 0)); then
  echo "setup: installing ${missing[*]}"
  as_root=()
  if [[ "$(id -u)" -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "setup: these packages are missing and sudo is not available: ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

configure=(-S "$root" -B "$build" -DSKYHEN_TESTS=ON)
if [[ "$mode" == test ]]; then
  configure+=(-DSKYHEN_WERROR=ON)
fi
cmake "${configure[@]}"
cmake --build "$build" -j "$(nproc)"

if [[ "$mode" == test ]]; then
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
  # Every file the game reads from outside, fuzzed briefly from the corpus kept in the tree.
  "$root/tests/fuzz/run" "${SKYHEN_FUZZ_SECONDS:-30}"
else
  exec "$build/skyhen" "$@"
fi
