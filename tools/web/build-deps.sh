#!/usr/bin/env bash
# Builds the libraries the browser version links, from Debian's own sources, as static
# WebAssembly libraries under DEPS/prefix. Each library is built once: a finished one leaves
# DEPS/stamps/NAME holding the settings it was built with, and is skipped from then on unless
# those change (remove the stamp, or DEPS, to rebuild it).
#
#   tools/web/build-deps.sh DEPS
#
# Needs emscripten, dpkg-dev (for apt-get source), tcl (SQLite makes its single-file source with
# it) and a deb-src entry for Debian's archive; tools/setup.sh web sees to all of these.
set -euo pipefail

deps="$(mkdir -p "$1" && cd "$1" && pwd)"
src="$deps/src"
prefix="$deps/prefix"
stamps="$deps/stamps"
mkdir -p "$src" "$prefix/include" "$prefix/lib" "$stamps"
jobs="${SKYHEN_JOBS:-$(nproc)}"

# The folder apt-get source unpacked for a Debian source package, fetched when missing.
source_dir() {
    local pkg="$1" dir
    dir="$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n 1)"
    if [[ -z "$dir" ]]; then
        echo "web deps: fetching the Debian source of $pkg" >&2
        (cd "$src" && apt-get source -q "$pkg" >"$src/$pkg.log" 2>&1) || {
            echo "web deps: apt-get source $pkg failed (see $src/$pkg.log)" >&2
            exit 1
        }
        dir="$(find "$src" -maxdepth 1 -type d -name "$pkg-[0-9]*" | sort | tail -n 1)"
    fi
    [[ -n "$dir" ]] || { echo "web deps: no unpacked source of $pkg in $src" >&2; exit 1; }
    echo "$dir"
}

# A library is built again only when its stamp is missing or was made with other settings.
built() { [[ -f "$stamps/$1" && "$(cat "$stamps/$1")" == "$2" ]]; }

# Everything is built for size: the program is the largest part of what a phone fetches first,
# and nothing in it is bound by the speed of these libraries' code.
size_flags="-Oz -DNDEBUG"

# Configures, builds and installs one CMake project into the prefix.
cmake_lib() {
    local name="$1" pkg="$2"
    shift 2
    local recipe="$size_flags $*"
    built "$name" "$recipe" && return 0
    local dir
    dir="$(source_dir "$pkg")"
    echo "web deps: building $name from $(basename "$dir")"
    rm -rf "$deps/build/$name"
    emcmake cmake -S "$dir" -B "$deps/build/$name" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="$size_flags" -DCMAKE_CXX_FLAGS_RELEASE="$size_flags" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DBUILD_SHARED_LIBS=OFF "$@" >"$deps/$name.log" 2>&1 &&
        cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log" 2>&1 &&
        cmake --install "$deps/build/$name" >>"$deps/$name.log" 2>&1 || {
        echo "web deps: $name failed; the last lines of $deps/$name.log:" >&2
        tail -n 20 "$deps/$name.log" >&2
        exit 1
    }
    echo "$recipe" >"$stamps/$name"
}

# Not built into the browser's SDL: the C library's iconv, whose character tables alone were a
# sixth of the program's download (SDL's own converter does the UTF-8 the game needs), the
# drivers a page never uses (USB game controllers, the dummy and disk devices, offscreen video),
# and the surface code for formats the game never has (YUV, run-length colour keys, palettes,
# RGB565). The software renderer stays: it is the page's way to draw where WebGL is missing.
cmake_lib sdl2 libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF \
    -DSDL_SYSTEM_ICONV=OFF -DSDL_HIDAPI=OFF -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_DUMMYVIDEO=OFF \
    -DSDL_OFFSCREEN=OFF \
    "-DCMAKE_C_FLAGS=-DSDL_HAVE_YUV=0 -DSDL_HAVE_RLE=0 -DSDL_HAVE_BLIT_0=0 -DSDL_HAVE_BLIT_1=0 -DSDL_HAVE_BLIT_N_RGB565=0"

cmake_lib sdl2_mixer libsdl2-mixer -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
# The game streams its tunes through the stb_vorbis that SDL_mixer carries: its header goes beside
# the others (the library holds the code).
cp "$(source_dir libsdl2-mixer)/src/codecs/stb_vorbis/stb_vorbis.h" "$prefix/include/stb_vorbis.h"

# SQLite: Debian ships its full source tree; its configure script makes the single-file
# amalgamation with host tools, which is then compiled for the browser with threads off.
# The settings store writes a few values at a time; a short write-ahead log, checkpointed
# often and cut back after, keeps what the page copies to IndexedDB after each write small.
# Built for size, without what the store never asks for: JSON, date and maths functions, the
# tracing and authorising hooks, shared cache, deprecated calls, and in the SQL it reads no views,
# triggers, window functions, common table expressions, virtual tables, foreign keys, ALTER
# TABLE, ANALYZE, REINDEX or EXPLAIN. The grammar's omissions are
# made when the single-file source is (its parser and keyword table are generated then), so they
# go to make as well as to the compiler. A file with a view or a trigger in it (never one the
# game wrote) reads as damaged: the store sets it aside and starts afresh.
sqlite_omit=(-DSQLITE_OMIT_JSON -DSQLITE_OMIT_DATETIME_FUNCS -DSQLITE_OMIT_DEPRECATED -DSQLITE_OMIT_SHARED_CACHE
    -DSQLITE_OMIT_DECLTYPE -DSQLITE_OMIT_COMPLETE -DSQLITE_OMIT_TCL_VARIABLE -DSQLITE_OMIT_GET_TABLE
    -DSQLITE_OMIT_AUTHORIZATION -DSQLITE_OMIT_TRACE -DSQLITE_OMIT_INCRBLOB -DSQLITE_OMIT_COMPILEOPTION_DIAGS
    -DSQLITE_OMIT_INTROSPECTION_PRAGMAS -DSQLITE_UNTESTABLE
    -DSQLITE_OMIT_VIEW -DSQLITE_OMIT_TRIGGER -DSQLITE_OMIT_WINDOWFUNC -DSQLITE_OMIT_CTE
    -DSQLITE_OMIT_VIRTUALTABLE -DSQLITE_OMIT_FOREIGN_KEY -DSQLITE_OMIT_ALTERTABLE
    -DSQLITE_OMIT_ANALYZE -DSQLITE_OMIT_REINDEX -DSQLITE_OMIT_EXPLAIN)
sqlite_flags=(-Oz -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0
    -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=32 -DSQLITE_DEFAULT_JOURNAL_SIZE_LIMIT=131072 -DSQLITE_MAX_EXPR_DEPTH=0
    "${sqlite_omit[@]}")
if ! built sqlite3 "${sqlite_flags[*]} --disable-math"; then
    dir="$(source_dir sqlite3)"
    echo "web deps: building sqlite3 from $(basename "$dir")"
    host="$deps/build/sqlite3-host"
    rm -rf "$host" && mkdir -p "$host"
    (cd "$host" && "$dir/configure" --disable-tcl --disable-math >"$deps/sqlite3.log" 2>&1 &&
        make -j "$jobs" OPTS="${sqlite_omit[*]}" sqlite3.c >>"$deps/sqlite3.log" 2>&1) || {
        echo "web deps: sqlite3 failed; the last lines of $deps/sqlite3.log:" >&2
        tail -n 20 "$deps/sqlite3.log" >&2
        exit 1
    }
    emcc "${sqlite_flags[@]}" -c "$host/sqlite3.c" -o "$host/sqlite3.o" >>"$deps/sqlite3.log" 2>&1 || {
        echo "web deps: sqlite3 failed to compile; the last lines of $deps/sqlite3.log:" >&2
        tail -n 20 "$deps/sqlite3.log" >&2
        exit 1
    }
    rm -f "$prefix/lib/libsqlite3.a"
    emar rcs "$prefix/lib/libsqlite3.a" "$host/sqlite3.o"
    cp "$host/sqlite3.h" "$host/sqlite3ext.h" "$prefix/include/"
    echo "${sqlite_flags[*]} --disable-math" >"$stamps/sqlite3"
fi

# nlohmann-json and CLI11 are header-only: their Debian headers are copied beside the others,
# so the browser build never looks into the host's /usr/include.
if ! built headers "nlohmann CLI"; then
    for h in /usr/include/nlohmann /usr/include/CLI; do
        [[ -d "$h" ]] || { echo "web deps: $h is missing (install nlohmann-json3-dev and libcli11-dev)" >&2; exit 1; }
        cp -r "$h" "$prefix/include/"
    done
    echo "nlohmann CLI" >"$stamps/headers"
fi
