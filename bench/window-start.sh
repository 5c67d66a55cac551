#!/usr/bin/env bash
# Start-up figures of the window alone on Xvfb: time from launch until the window is mapped
# and resident memory right after start. Prints every run and the medians. (The figures
# beside a bare Qt window, timed without a polling client: bench/window-bench.sh.)
#   bench/window-start.sh [NOMIRA] [RUNS]     (defaults: build/bin/nomira, 7)
set -uo pipefail

nomira=$(readlink -f "${1:-build/bin/nomira}")
runs=${2:-7}
[ -x "$nomira" ] || { echo "no program at $nomira (build it first)" >&2; exit 2; }

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 2; }
done

work=$(mktemp -d)
xvfb_pid=
trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
# A private X server on a display it picks itself (no race with other servers), probed
# before use; -noreset keeps it from resetting each time its only client ends.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 1 200); do
  [ -s "$work/display" ] && break
  sleep 0.05
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 1 50); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.1
done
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
