#!/bin/sh
# The window against the floor program (bench/floor.cpp), side by side under one virtual X
# display, the two taken alternately so the machine's load falls on both alike:
#   - start-up: from just before exec to the first presented frame (median of STARTS runs each);
#   - play: SECONDS of window play (the game on --autoplay from the play scene, the floor moving
#     its 40 pictures), peak resident memory over the run and CPU per second of it, taken
#     between the 5th second and the end (median of ROUNDS runs each);
#   - the same play with no sound device (the mixer does not open, no clip or music is
#     decoded), so what sound costs is seen apart.
# Prints each run, the medians and the ratios to the floor.
#   bench/window.sh path/to/skyhen path/to/skyhen-floor [ROUNDS] [SECONDS] [STARTS]
set -eu
game=${1:?usage: bench/window.sh path/to/skyhen path/to/skyhen-floor [rounds] [seconds] [starts]}
floor=${2:?usage: bench/window.sh path/to/skyhen path/to/skyhen-floor [rounds] [seconds] [starts]}
rounds=${3:-3}
seconds=${4:-20}
starts=${5:-7}
command -v xvfb-run >/dev/null || { echo "window.sh: needs xvfb-run (package xvfb)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "window.sh: needs /usr/bin/time (package time)" >&2; exit 1; }
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

xvfb-run -a -s '-screen 0 800x1400x24' sh -c '
  game=$1; floor=$2; rounds=$3; seconds=$4; starts=$5; data=$6
  hz=$(getconf CLK_TCK)
  ticks() { awk "{print \$14 + \$15}" /proc/$1/stat 2>/dev/null || echo 0; }
  field() { awk -v k="$2:" "\$1 == k {print \$2}" /proc/$1/status 2>/dev/null || echo 0; }
  # name, then the command: one play run, measured from outside through /proc.
  play() {
    name=$1; shift
    frames=$(( (seconds + 2) * 60 ))
    start=$(date +%s%N)
    "$@" --frames "$frames" >/dev/null 2>"$data/$name.err" &
    pid=$!
    sleep 5
    c0=$(ticks $pid); t0=$(date +%s%N)
    sleep $((seconds - 5))
    c1=$(ticks $pid); t1=$(date +%s%N)
    hwm=$(field $pid VmHWM); threads=$(field $pid Threads)
    wait $pid || true
    end=$(date +%s%N)
    cores=$(awk -v c="$((c1 - c0))" -v hz="$hz" -v t="$((t1 - t0))" "BEGIN {printf \"%.3f\", c / hz / (t / 1e9)}")
    fps=$(awk -v f="$frames" -v t="$((end - start))" "BEGIN {printf \"%.1f\", f / (t / 1e9)}")
    echo "play $name $cores $hwm $threads $fps"
  }
  first() {
    name=$1; shift
    start=$(date +%s%N)
    out=$(SKYHEN_FIRST_FRAME_STAMP=1 /usr/bin/time -f "rss %M" "$@" --frames 1 2>&1 >/dev/null)
    at=$(echo "$out" | sed -n "s/^skyhen: first frame presented at //p")
    rss=$(echo "$out" | sed -n "s/^rss //p")
    [ -n "$at" ] || { echo "window.sh: $name presented no frame: $out" >&2; exit 1; }
    echo "start $name $(( (at - start) / 1000 )) $rss"
  }
  i=0
  while [ "$i" -lt "$starts" ]; do
    SDL_AUDIODRIVER=dummy first game "$game" --scene 2 --data-dir "$data/s"
    first floor "$floor"
    i=$((i + 1))
  done
  i=0
  while [ "$i" -lt "$rounds" ]; do
    SDL_AUDIODRIVER=dummy play game "$game" --scene 2 --autoplay --data-dir "$data/p$i"
    play floor "$floor"
    SDL_AUDIODRIVER=none play game-silent "$game" --scene 2 --autoplay --data-dir "$data/q$i"
    i=$((i + 1))
  done' sh "$game" "$floor" "$rounds" "$seconds" "$starts" "$data" | awk -v load="$(cut -d" " -f1-3 /proc/loadavg)" -v cores="$(nproc)" '
  function median(list,   v, k, i, j, t) {
    k = split(list, v, " ")
    for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((k + 1) / 2)]
  }
  $1 == "start" { st[$2] = st[$2] " " $3; sr[$2] = sr[$2] " " $4; printf "start %s: %.0f ms, %.1f MB\n", $2, $3 / 1000, $4 / 1024 }
  $1 == "play" { cpu[$2] = cpu[$2] " " $3; hwm[$2] = hwm[$2] " " $4; thr[$2] = $5; fps[$2] = fps[$2] " " $6
                 printf "play %s: %.3f cores, peak %.1f MB, %d threads, %.1f frames/s\n", $2, $3, $4 / 1024, $5, $6 }
  END {
    printf "machine: %d cores, load average %s at the end\n", cores, load
    gs = median(st["game"]); fs = median(st["floor"])
    printf "start-up to the first presented frame: game %.0f ms, floor %.0f ms: %.2fx (resident then %.1f / %.1f MB)\n",
      gs / 1000, fs / 1000, gs / fs, median(sr["game"]) / 1024, median(sr["floor"]) / 1024
    gm = median(hwm["game"]); fm = median(hwm["floor"]); sm = median(hwm["game-silent"])
    printf "peak resident memory over the play: game %.1f MB, floor %.1f MB: %.2fx; with no sound device %.1f MB: %.2fx (sound %.1f MB)\n",
      gm / 1024, fm / 1024, gm / fm, sm / 1024, sm / fm, (gm - sm) / 1024
    gc = median(cpu["game"]); fc = median(cpu["floor"]); sc = median(cpu["game-silent"])
    printf "CPU per second of play: game %.3f cores (%.1f frames/s), floor %.3f (%.1f): %.2fx; with no sound device %.3f: %.2fx\n",
      gc, median(fps["game"]), fc, median(fps["floor"]), gc / fc, sc, sc / fc
  }'
