#!/usr/bin/env bash
# The leaderboard service's measures, side by side with their floors (docs/service.md has the
# figures of the last run):
#
#   1. runs verified per core-second against the headless runner alone on the same recordings,
#      as whole processes (skyhen-verify FILE against skyhen --headless --replay FILE);
#   2. the same in one process, and the verifier on 1, 2, 4 and 8 threads (service_bench);
#   3. a rank on a board of a million players, against counting the rows above (service_bench);
#   4. submissions a second and their latency with 200 clients on loopback (service_load),
#      without and with the database syncing each commit.
#
#   bench/service.sh [BUILD]      BUILD defaults to build-bench (Release, benchmarks on)
#
# The machine is shared: the load average is printed before and after.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build-bench}"
JOBS="${JOBS:-4}"
WORK="$(mktemp -d /tmp/skyhen-service-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

echo "== building $BUILD" >&2
cmake -S "$ROOT" -B "$BUILD" -DSKYHEN_BENCH=ON -DSKYHEN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release >"$WORK/cfg.log" 2>&1 ||
  { cat "$WORK/cfg.log" >&2; exit 1; }
cmake --build "$BUILD" -j"$JOBS" --target skyhen skyhen-verify skyhen-play-runs skyhen-service service_bench \
  service_load >"$WORK/build.log" 2>&1 || { tail -40 "$WORK/build.log" >&2; exit 1; }

echo "load before: $(uptime)"
"$BUILD/service/skyhen-play-runs" "$WORK/runs" --runs 8 --seed 11 >"$WORK/runs.txt"
frames=$(awk '{s += $6} END {print s}' "$WORK/runs.txt")

# CPU seconds (user + system) of a command.
cpu() {
  /usr/bin/time -f "%U %S" -o "$WORK/time" "$@" >/dev/null 2>&1 || true
  awk '{print $1 + $2}' "$WORK/time"
}
# The median of three rounds over every recording.
rounds() {
  local t=()
  for _ in 1 2 3; do
    local sum=0
    for f in "$WORK"/runs/run-*.txt; do sum=$(python3 -c "print($sum + $(cpu "$@" "$f"))"); done
    t+=("$sum")
  done
  printf '%s\n' "${t[@]}" | sort -n | sed -n 2p
}
runner=$(rounds "$BUILD/skyhen" --headless --replay)
verify=$(rounds "$BUILD/service/skyhen-verify")
python3 - "$runner" "$verify" "$frames" <<'EOF'
import sys
runner, verify, frames = float(sys.argv[1]), float(sys.argv[2]), int(sys.argv[3])
print(f"whole processes, 8 runs ({frames} frames): runner alone {runner:.2f} core-s ({8 / runner:.1f} runs a core-second), "
      f"verifier {verify:.2f} core-s ({8 / verify:.1f} runs a core-second): the verifier costs {100 * (verify / runner - 1):+.1f} %")
EOF

"$BUILD/bench/service_bench" --benchmark_counters_tabular=true 2>/dev/null | grep -E "^(BM_|Benchmark|-)"
"$BUILD/bench/service_load"
"$BUILD/bench/service_load" --durable
echo "load after: $(uptime)"
