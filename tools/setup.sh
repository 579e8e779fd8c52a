#!/usr/bin/env bash
# Sets up a Debian 12 machine for Skyhen, builds it (incrementally), then plays the game, runs
# the tests, or makes the browser version or the Debian package.
#
#   tools/setup.sh run [skyhen flags...]   build into build/, then start the game with those flags
#   tools/setup.sh test                    build with warnings as errors, then run every test
#                                          (the browser version and the package included)
#   tools/setup.sh web                     build the browser version into build-web/, a static
#                                          site: serve that folder and open skyhen.html
#   tools/setup.sh package                 build the Debian package into build/
#   tools/setup.sh service [flags...]      build into build/, then start the leaderboard service,
#                                          skyhen-service, with those flags (docs/service.md)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"
tsan="$root/build-tsan"
web="$root/build-web"
jobs="$(nproc)"

mode="${1:-}"
case "$mode" in
  run | test | web | package | service) shift ;;
  *)
    echo "usage: tools/setup.sh run [skyhen flags...] | test | web | package | service [skyhen-service flags...]" >&2
    exit 2
    ;;
esac

as_root=()
if [[ "$(id -u)" -ne 0 ]]; then as_root=(sudo); fi

# Installs the Debian packages of this list that are missing.
need_packages() {
  local missing=() p
  for p in "$@"; do
    if ! dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed'; then
      missing+=("$p")
    fi
  done
  ((${#missing[@]} > 0)) || return 0
  echo "setup: installing ${missing[*]}"
  if ((${#as_root[@]} > 0)) && ! command -v sudo >/dev/null; then
    echo "setup: these packages are missing and sudo is not available: ${missing[*]}" >&2
    exit 1
  fi
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# apt-get source needs deb-src entries; they are added for the archive the machine already uses.
need_deb_src() {
  if apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Package: libsdl2$'; then return 0; fi
  local list=/etc/apt/sources.list.d/skyhen-deb-src.sources
  if [[ -f /etc/apt/sources.list.d/debian.sources ]]; then
    sed -e 's/^Types:.*$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${as_root[@]}" tee "$list" >/dev/null
  elif [[ -f /etc/apt/sources.list ]]; then
    list=/etc/apt/sources.list.d/skyhen-deb-src.list
    sed -n -e 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | "${as_root[@]}" tee "$list" >/dev/null
  else
    echo "setup: no apt sources found to add source entries to" >&2
    exit 1
  fi
  echo "setup: added source entries for Debian's archive in $list"
  "${as_root[@]}" apt-get update
}

native_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libsdl2-mixer-dev libsdl2-image-dev libvorbis-dev
  libsqlite3-dev nlohmann-json3-dev libcli11-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth sox librsvg2-bin python3
)
# The browser version: the compiler, apt-get source's unpacker and SQLite's single-file source maker.
web_packages=(emscripten dpkg-dev tcl)
# The browser test drives Debian's Chromium.
browser_packages=(chromium)
# The package, its checks (lintian among them), and the clean root the package test installs
# it into.
package_packages=(dpkg-dev fakeroot appstream desktop-file-utils lintian debootstrap)
# The leaderboard service: its database (and the private cluster it runs with no --database),
# PostgreSQL's C++ library and OpenSSL for SHA-256 (cpp-httplib is among the native packages).
service_packages=(postgresql-15 libpqxx-dev libssl-dev)

build_native() {
  local configure=(-S "$root" -B "$build" -DSKYHEN_TESTS=ON)
  if [[ "$1" == werror ]]; then configure+=(-DSKYHEN_WERROR=ON); fi
  cmake "${configure[@]}"
  cmake --build "$build" -j "$jobs"
}

# Just what the test of many sessions at once needs, with ThreadSanitizer, in a folder of its own.
build_tsan() {
  cmake -S "$root" -B "$tsan" -DSKYHEN_TESTS=ON -DSKYHEN_WERROR=ON -DSKYHEN_SANITIZE=thread >/dev/null
  cmake --build "$tsan" -j "$jobs" --target sessions_test verifier_test
}

build_web() {
  need_deb_src
  # The libraries, from Debian's sources, once (tools/web/build-deps.sh skips what is built).
  SKYHEN_JOBS="$jobs" "$root/tools/web/build-deps.sh" "$web/deps"
  # The sounds and the art's manifest are made by the desktop build's own tools.
  cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j "$jobs" --target sounds sfxgen art
  # emcc runs its helpers with Node.js; Debian keeps their modules (acorn) in /usr/share/nodejs,
  # which a Node.js from elsewhere does not look in.
  export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
  emcmake cmake -S "$root" -B "$web" -DCMAKE_BUILD_TYPE=Release -DSKYHEN_TESTS=OFF -DSKYHEN_WERROR=ON \
    -DSKYHEN_WEB_DEPS="$web/deps/prefix" -DSKYHEN_WEB_ASSETS="$build/assets" \
    -DSKYHEN_WEB_SFXGEN="$build/tools/sfxgen/sfxgen" >/dev/null
  cmake --build "$web" -j "$jobs"
  echo "setup: the browser version is in $web (serve the folder, open skyhen.html)"
}

build_package() {
  build_native "$1"
  (cd "$build" && cpack -G DEB)
}

case "$mode" in
  run)
    need_packages "${native_packages[@]}"
    build_native plain
    exec "$build/skyhen" "$@"
    ;;
  web)
    need_packages "${native_packages[@]}" "${web_packages[@]}"
    build_web
    ;;
  package)
    need_packages "${native_packages[@]}" "${package_packages[@]}"
    build_package plain
    ;;
  service)
    need_packages "${native_packages[@]}" "${service_packages[@]}"
    build_native plain
    exec "$build/service/skyhen-service" "$@"
    ;;
  test)
    # The fuzz targets build with clang's libFuzzer and sanitizers.
    need_packages "${native_packages[@]}" clang libclang-rt-14-dev "${package_packages[@]}" \
      "${web_packages[@]}" "${browser_packages[@]}" "${service_packages[@]}"
    # Each step says how long it took, so a slow CI run shows where the time went.
    step() {
      local name="$1" started=$SECONDS
      shift
      "$@"
      echo "setup: $name took $((SECONDS - started)) s"
    }
    step "the build" build_native werror
    step "ctest" ctest --test-dir "$build" --output-on-failure -j "$jobs"
    # Eight sessions on eight threads, one engine each: any data race ThreadSanitizer sees fails it.
    step "the ThreadSanitizer build" build_tsan
    step "the sessions under ThreadSanitizer" env TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
      "$tsan/tests/sessions_test"
    # Runs verified on several threads at once, as the service's workers do.
    step "the verifier under ThreadSanitizer" env TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
      "$tsan/tests/verifier_test" --gtest_filter=Verifier.ThreadsVerifyAtOnce
    # Every file the game reads from outside, fuzzed briefly from the corpus kept in the tree.
    step "fuzzing" "$root/tests/fuzz/run" "${SKYHEN_FUZZ_SECONDS:-30}"
    # The browser version, played in headless Chromium.
    step "the browser build" build_web
    step "the browser test" python3 "$root/tests/web/browser_test.py" "$web"
    # One run verified by the browser build under Node.js and natively, frame for frame alike.
    step "the verifier in WebAssembly" python3 "$root/tests/web/verifier_test.py" "$build" "$web"
    # The browser build as a client of the leaderboard service, on another origin (CORS): a run
    # recorded in WebAssembly, verified by the service to the score the page played.
    step "the browser against the service" python3 "$root/tests/web/service_test.py" "$web" --real \
      --start-service "'$build/service/skyhen-service' --listen 127.0.0.1:0 --data '{data}' --cors-origin {origin} --quiet"
    # The Debian package, installed into a clean Debian 12 and played there.
    step "the package" sh -c 'cd "$1" && cpack -G DEB' sh "$build"
    # debootstrap and chroot need root: as another user the test runs through sudo.
    step "the package test" "${as_root[@]}" "$root/tests/package/run" "$build/skyhen_0.1-1_amd64.deb"
    ;;
esac
