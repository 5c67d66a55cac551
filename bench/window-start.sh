#!/usr/bin/env bash
# Start-up figures of the window alone on Xvfb: time from launch until the window is mapped
# and resident memory right after start. Prints every run and the medians. (The figures
# beside a bare Qt window, timed without a polling client: bench/window-bench.sh.)
#   bench/window-start.sh [NOMIRA] [RUNS]     (defaults: build/bin/nomira, 7)
set -uo pipefail

nomira=$(readlink -f "${1:-build/bin/nomira}")
runs=${2:-7}
[ -x "$nomira" ] || { echo "no program at $nomira (build it first)" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || "$root/tools/install-deps" ||
    { echo "$tool is not installed" >&2; exit 2; }
done
# On a private X server of its own (tools/with-xvfb).
if [ -z "${NOMIRA_XVFB:-}" ]; then
  exec "$root/tools/with-xvfb" -- bash "$0" "$nomira" "$runs"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
unset QT_QPA_PLATFORM
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
cd "$work" || exit 1

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$work/ms"
: >"$work/kb"
for run in $(seq 1 "$runs"); do
  start=$(date +%s%N)
  "$nomira" >"$work/run$run.log" 2>&1 &
  pid=$!
  # Poll for the mapped window every 5 ms (xdotool's own --sync polls only twice a second).
  shown=
  for _ in $(seq 1 2000); do
    if xdotool search --onlyvisible --pid "$pid" --name "Wexo's Calculator" >/dev/null 2>&1; then
      shown=$(date +%s%N)
      break
    fi
    sleep 0.005
  done
  if [ -z "$shown" ]; then
    echo "run $run: the window did not appear: $(cat "$work/run$run.log")" >&2
    kill "$pid" 2>/dev/null
    exit 1
  fi
  sleep 1  # let the first paint and the event loop settle before reading the memory
  kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
  kill "$pid"
  wait "$pid" 2>/dev/null
  ms=$(( (shown - start) / 1000000 ))
  echo "run $run: window after $ms ms, resident $kb KiB"
  echo "$ms" >>"$work/ms"
  echo "$kb" >>"$work/kb"
done
echo "median of $runs runs: window after $(median <"$work/ms") ms, resident $(median <"$work/kb") KiB"
