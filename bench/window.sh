#!/bin/sh
# The window against the floor program (bench/floor.cpp), side by side under one virtual X
# display, the two taken alternately so the machine's load falls on both alike:
#   - start-up: from just before exec to the first presented frame (median of STARTS runs each);
#   - play: SECONDS of window play (the game on --autoplay from the play scene, the floor moving
#     its 40 pictures), peak resident memory over the run and CPU per second of it, taken
#     between the 5th second and the end (median of ROUNDS runs each);
#   - the same play with no sound device (the mixer does not open, no clip or music is
#     decoded), so what sound costs is seen apart;
#   - the game from its opening through the menu into the play scene (30 s), for the longest
#     frame at a scene change (the game's SKYHEN_FRAME_REPORT).
# Prints each run, the medians and the ratios to the floor; with SUMMARY=file set, also writes
# the medians there as key=value lines (bench/run reads them). With BEFORE=path/to/older/skyhen
# set, that build is measured too, alternately with the others, and the game is given against it.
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
  game=$1; floor=$2; rounds=$3; seconds=$4; starts=$5; data=$6; before=$7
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
    if [ -n "$before" ]; then SDL_AUDIODRIVER=dummy first before "$before" --scene 2 --data-dir "$data/b"; fi
    i=$((i + 1))
  done
  i=0
  while [ "$i" -lt "$rounds" ]; do
    SDL_AUDIODRIVER=dummy play game "$game" --scene 2 --autoplay --data-dir "$data/p$i"
    play floor "$floor"
    if [ -n "$before" ]; then SDL_AUDIODRIVER=dummy play before "$before" --scene 2 --autoplay --data-dir "$data/r$i"; fi
    SDL_AUDIODRIVER=none play game-silent "$game" --scene 2 --autoplay --data-dir "$data/q$i"
    report=$(SKYHEN_FRAME_REPORT=1 SDL_AUDIODRIVER=dummy "$game" --scene 0 --autoplay --frames 1800 \
             --data-dir "$data/c$i" 2>&1 >/dev/null | sed -n "s/^skyhen: frames //p")
    echo "changes $(echo "$report" | sed -n "s/.*scene changes \([0-9]*\), longest frame at one \([0-9.]*\) ms.*/\1 \2/p") $(echo "$report" | sed -n "s/^[0-9]*, longest \([0-9.]*\) ms.*/\1/p")"
    i=$((i + 1))
  done' sh "$game" "$floor" "$rounds" "$seconds" "$starts" "$data" "${BEFORE:-}" | awk -v before="$(cut -d" " -f1-3 /proc/loadavg)" -v cores="$(nproc)" -v summary="${SUMMARY:-}" '
  function median(list,   v, k, i, j, t) {
    k = split(list, v, " ")
    for (i = 1; i <= k; i++) for (j = i + 1; j <= k; j++) if (v[j] + 0 < v[i] + 0) { t = v[i]; v[i] = v[j]; v[j] = t }
    return v[int((k + 1) / 2)]
  }
  $1 == "start" { st[$2] = st[$2] " " $3; sr[$2] = sr[$2] " " $4; printf "start %s: %.0f ms, %.1f MB\n", $2, $3 / 1000, $4 / 1024 }
  $1 == "changes" { nch = $2; chg = chg " " $3; lng = lng " " $4
                    printf "scene changes (opening, menu, play): %d, the longest frame at one %.1f ms (longest of all %.1f ms)\n", $2, $3, $4 }
  $1 == "play" { cpu[$2] = cpu[$2] " " $3; hwm[$2] = hwm[$2] " " $4; thr[$2] = $5; fps[$2] = fps[$2] " " $6
                 printf "play %s: %.3f cores, peak %.1f MB, %d threads, %.1f frames/s\n", $2, $3, $4 / 1024, $5, $6 }
  END {
    getline now < "/proc/loadavg"; split(now, la, " "); load = la[1] " " la[2] " " la[3]
    printf "machine: %d cores, load average %s at the start, %s at the end\n", cores, before, load
    gs = median(st["game"]); fs = median(st["floor"])
    printf "start-up to the first presented frame: game %.0f ms, floor %.0f ms: %.2fx (resident then %.1f / %.1f MB)\n",
      gs / 1000, fs / 1000, gs / fs, median(sr["game"]) / 1024, median(sr["floor"]) / 1024
    gm = median(hwm["game"]); fm = median(hwm["floor"]); sm = median(hwm["game-silent"])
    printf "peak resident memory over the play: game %.1f MB, floor %.1f MB: %.2fx; with no sound device %.1f MB: %.2fx (sound %.1f MB)\n",
      gm / 1024, fm / 1024, gm / fm, sm / 1024, sm / fm, (gm - sm) / 1024
    gc = median(cpu["game"]); fc = median(cpu["floor"]); sc = median(cpu["game-silent"])
    printf "CPU per second of play: game %.3f cores (%.1f frames/s), floor %.3f (%.1f): %.2fx; with no sound device %.3f: %.2fx\n",
      gc, median(fps["game"]), fc, median(fps["floor"]), gc / fc, sc, sc / fc
    if (st["before"] != "") {
      bs = median(st["before"]); bm = median(hwm["before"]); bc = median(cpu["before"])
      printf "against the build before: start-up %.0f ms: %.2fx; peak %.1f MB: %.2fx; CPU %.3f cores: %.2fx\n",
        bs / 1000, gs / bs, bm / 1024, gm / bm, bc, gc / bc
    }
    # the worst of the rounds, not the median: a target on every change
    split(chg, cv, " "); worst = 0; for (k in cv) if (cv[k] + 0 > worst) worst = cv[k] + 0
    printf "longest frame at a scene change, worst of the rounds: %.1f ms (two frame periods: 33.3 ms)\n", worst
    if (summary != "") {
      printf "start_game_ms=%.1f\nstart_floor_ms=%.1f\nstart_game_mb=%.1f\nstart_floor_mb=%.1f\n", gs / 1000, fs / 1000, median(sr["game"]) / 1024, median(sr["floor"]) / 1024 > summary
      printf "peak_game_mb=%.1f\npeak_floor_mb=%.1f\npeak_silent_mb=%.1f\n", gm / 1024, fm / 1024, sm / 1024 > summary
      printf "cpu_game=%.3f\ncpu_floor=%.3f\ncpu_silent=%.3f\nfps_game=%.1f\n", gc, fc, sc, median(fps["game"]) > summary
      printf "change_worst_ms=%.1f\nchanges=%d\nload=%s\n", worst, nch, load > summary
    }
  }'
