#!/bin/sh
# Start-up of the windowed game to its first presented frame, under a virtual X display with
# SDL's software renderer: from just before the program is started (loading its libraries
# included) to the moment its first frame of the opening scene, art rasterised, is presented.
# Prints each run and the median, in milliseconds.
#   bench/startup.sh [path/to/skyhen] [runs]
set -eu
skyhen=${1:-build/skyhen}
runs=${2:-7}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
command -v xvfb-run >/dev/null || { echo "startup.sh: needs xvfb-run (package xvfb)" >&2; exit 1; }
xvfb-run -a -s '-screen 0 800x1400x24' sh -c '
  skyhen=$1; runs=$2; data=$3
  i=0
  while [ "$i" -lt "$runs" ]; do
    start=$(date +%s%N)
    shown=$(SKYHEN_FIRST_FRAME_STAMP=1 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
            "$skyhen" --frames 1 --data-dir "$data" 2>&1 >/dev/null | sed -n "s/^skyhen: first frame presented at //p")
    [ -n "$shown" ] || { echo "startup.sh: no frame was presented" >&2; exit 1; }
    echo $(( (shown - start) / 1000000 ))
    i=$((i + 1))
  done' sh "$skyhen" "$runs" "$data" | sort -n | awk '{ v[NR] = $1; printf "run: %d ms\n", $1 } END { printf "median: %d ms over %d runs\n", v[int((NR + 1) / 2)], NR }'
