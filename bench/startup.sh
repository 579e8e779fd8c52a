#!/bin/sh
# Start-up of the windowed game to its first presented frame, under a virtual X display with
# SDL's software renderer: from just before the program is started (loading its libraries
# included) to the moment the first frame of the scene, its art decoded, is presented; and the
# resident memory then (the run ends after that frame, so its peak is the first frame's).
# Prints each run and the medians.
#   bench/startup.sh [path/to/skyhen] [runs] [scene]
# Give two programs as "old:new" to measure them alternately in one run, e.g.
#   bench/startup.sh ../main/build/skyhen:build/skyhen 9 2
set -eu
programs=${1:-build/skyhen}
runs=${2:-7}
scene=${3:-0}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
command -v xvfb-run >/dev/null || { echo "startup.sh: needs xvfb-run (package xvfb)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "startup.sh: needs /usr/bin/time (package time)" >&2; exit 1; }
xvfb-run -a -s '-screen 0 800x1400x24' sh -c '
  programs=$1; runs=$2; data=$3; scene=$4
  i=0
  while [ "$i" -lt "$runs" ]; do
    for skyhen in $(echo "$programs" | tr ":" " "); do
      start=$(date +%s%N)
      shown=$(SKYHEN_FIRST_FRAME_STAMP=1 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
              /usr/bin/time -f "rss %M" "$skyhen" --scene "$scene" --frames 1 --data-dir "$data" 2>&1 >/dev/null)
      at=$(echo "$shown" | sed -n "s/^skyhen: first frame presented at //p")
      rss=$(echo "$shown" | sed -n "s/^rss //p")
      [ -n "$at" ] || { echo "startup.sh: $skyhen presented no frame" >&2; exit 1; }
      echo "$skyhen $(( (at - start) / 1000000 )) $rss"
    done
    i=$((i + 1))
  done' sh "$programs" "$runs" "$data" "$scene" | awk '
  { ms[$1] = ms[$1] " " $2; kb[$1] = kb[$1] " " $3; if (!($1 in seen)) { order[++n] = $1; seen[$1] = 1 }
    printf "%s: %d ms, %.1f MB\n", $1, $2, $3 / 1024 }
  function median(list,   v, k, i, j, t) {
    k = split(list, v, " ")
    for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] < v[i]) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((k + 1) / 2)]
  }
  END {
    for (i = 1; i <= n; i++) {
      m[i] = median(ms[order[i]]); r[i] = median(kb[order[i]])
      printf "median %s: %d ms to the first frame, %.1f MB resident\n", order[i], m[i], r[i] / 1024
    }
    if (n == 2 && m[1] > 0 && r[1] > 0)
      printf "second / first: %.2f x the time, %.2f x the memory\n", m[2] / m[1], r[2] / r[1]
  }'
