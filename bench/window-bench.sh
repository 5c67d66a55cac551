#!/usr/bin/env bash
# The window beside a bare Qt 6 window, both on one private Xvfb display, in alternate runs:
#   - start to window shown (launch until the server maps the window), start to first paint
#     and resident memory a second after start: nomira against a bare QMainWindow of the
#     same size with a title (and, for the start, against the same with one line of text,
#     which has to start the font system as every window that shows text does);
#   - commands per second of a long-running script (one command per 1 ms Stepper tick),
#     silent, with a log line every command and silent with the variables panel open,
#     against the ticks per second of a bare 1 ms precise QTimer;
#   - what one added log line costs (store move plus synchronous repaint);
#   - keystroke to painted preview, and to painted graph with the graph panel 1000 px wide.
# Medians of the runs. Builds nothing: it runs what BUILD_DIR/bin holds.
#   bench/window-bench.sh [BUILD_DIR]      (default: build; BENCH_QUICK=1 for fewer runs)
# Besides the readable lines it prints "ROW<TAB>measure<TAB>ours<TAB>peer<TAB>peer value<TAB>
# unit" lines for bench/run-bench.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
bin=$(readlink -f "$build/bin" 2>/dev/null || echo "$build/bin")

if [ "${BENCH_QUICK:-0}" = 1 ]; then
  start_runs=11 memory_runs=3 rate_rounds=3 commands=2000 paint_lines=1000
else
  start_runs=31 memory_runs=7 rate_rounds=5 commands=3000 paint_lines=3000
fi

missing=0
for program in nomira nomira_window_rate nomira_bare_window nomira_text_window nomira_bare_timer \
  nomira_window_start; do
  if [ ! -x "$bin/$program" ]; then
    echo "window-bench: $bin/$program is missing (build it first)" >&2
    missing=1
  fi
done
command -v Xvfb >/dev/null || "$root/tools/install-deps" ||
  { echo "window-bench: Xvfb is not installed" >&2; missing=1; }
[ "$missing" = 0 ] || exit 2

# Everything below runs on a private X server (tools/with-xvfb), probed with the
# start-up probe itself.
if [ -z "${NOMIRA_XVFB:-}" ]; then
  exec "$root/tools/with-xvfb" --probe "$bin/nomira_window_start --probe" -- bash "$0" "$@"
fi

work=$(mktemp -d)
bus_pid=
cleanup() {
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null && wait "$bus_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Both sides see the same clean environment: no platform override, empty caches and
# settings, an empty working directory (the window lists the scripts found there).
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cd "$work" || exit 1

# A desktop session has a session bus, which Qt's accessibility bridge connects to at
# start. Without one, D-Bus tries to launch one for the display (a fork and failed execs),
# which no desktop user waits for; so both sides get a private bus when there is a
# dbus-daemon to run it.
bus="none (D-Bus autolaunch tried at start)"
unset DBUS_SESSION_BUS_ADDRESS
if command -v dbus-daemon >/dev/null; then
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/bus" 2>/dev/null &
  bus_pid=$!
  for _ in $(seq 1 100); do
    [ -s "$work/bus" ] && break
    sleep 0.05
  done
  if [ -s "$work/bus" ]; then
    export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
    bus="private dbus-daemon"
  fi
fi

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
field() { sed -n "s/.*\\b$1=\\([^ ]*\\).*/\\1/p"; }  # value of key=value in a line
fail() { echo "window-bench: $*" >&2; exit 1; }

# ---- start to window shown, resident memory
# The bare window gets the size nomira's window had, so that both paint as many pixels.
first=$("$bin/nomira_window_start" "$bin/nomira") || fail "nomira showed no window"
size="$(field width <<<"$first") $(field height <<<"$first")"
"$bin/nomira_window_start" "$bin/nomira_bare_window" $size >/dev/null ||
  fail "the bare window did not show"
# The two runs above only warmed the file cache; the measured runs alternate. Start-up
# takes tens of milliseconds, which a shared machine stretches at random: many short runs
# (each program ended at its first paint) give the times, a few that let the program
# settle for a second give the memory.
for run in $(seq 1 "$start_runs"); do
  ours=$("$bin/nomira_window_start" --settle 0 "$bin/nomira") || fail "nomira showed no window"
  peer=$("$bin/nomira_window_start" --settle 0 "$bin/nomira_bare_window" $size) ||
    fail "the bare window did not show"
  text=$("$bin/nomira_window_start" --settle 0 "$bin/nomira_text_window" $size) ||
    fail "the text window did not show"
  echo "start run $run: nomira mapped after $(field mapped_ms <<<"$ours") ms," \
    "painted after $(field painted_ms <<<"$ours") ms; bare window" \
    "$(field mapped_ms <<<"$peer") ms, $(field painted_ms <<<"$peer") ms; text window" \
    "$(field mapped_ms <<<"$text") ms"
  field mapped_ms <<<"$text" >>"$work/text.ms"
  for side in ours peer; do
    line=${!side}
    field mapped_ms <<<"$line" >>"$work/$side.ms"
    field painted_ms <<<"$line" >>"$work/$side.paint"
    field main_cpu_ms <<<"$line" >>"$work/$side.cpu"
  done
done
for run in $(seq 1 "$memory_runs"); do
  ours=$("$bin/nomira_window_start" "$bin/nomira") || fail "nomira showed no window"
  peer=$("$bin/nomira_window_start" "$bin/nomira_bare_window" $size) ||
    fail "the bare window did not show"
  echo "memory run $run: nomira $(field rss_kib <<<"$ours") KiB," \
    "bare window $(field rss_kib <<<"$peer") KiB"
  field rss_kib <<<"$ours" >>"$work/ours.kib"
  field rss_kib <<<"$peer" >>"$work/peer.kib"
done

# ---- commands per second, paint cost
for round in $(seq 1 "$rate_rounds"); do
  peer=$("$bin/nomira_bare_timer" "$commands" 2>/dev/null) || fail "nomira_bare_timer failed"
  ours=$("$bin/nomira_window_rate" "$commands" "$paint_lines" 2>/dev/null) ||
    fail "nomira_window_rate failed"
  timer=$(field rate <<<"$peer")
  silent=$(field rate_silent <<<"$ours")
  print=$(field rate_print <<<"$ours")
  paint=$(field paint_us <<<"$ours")
  panel=$(field rate_panel <<<"$ours")
  preview=$(field preview_p99_ms <<<"$ours")
  [ -n "$preview" ] && echo "$preview" >>"$work/preview"
  for line in short sum megabyte nested; do
    value=$(field "preview_${line}_ms" <<<"$ours")
    [ -n "$value" ] && echo "$value" >>"$work/preview_$line"
  done
  graph=$(field graph_p99_ms <<<"$ours")
  [ -n "$graph" ] && echo "$graph" >>"$work/graph"
  for line in short long; do
    value=$(field "graph_${line}_ms" <<<"$ours")
    [ -n "$value" ] && echo "$value" >>"$work/graph_$line"
  done
  [ -n "$timer" ] && [ -n "$silent" ] && [ -n "$print" ] && [ -n "$paint" ] && [ -n "$panel" ] ||
    fail "no figures from round $round: $peer / $ours"
  echo "rate round $round: bare timer $timer/s, script $silent/s silent, $print/s printing," \
    "$paint µs per added line, $panel/s silent with the variables panel"
  echo "$timer" >>"$work/timer"
  echo "$silent" >>"$work/silent"
  echo "$print" >>"$work/print"
  echo "$paint" >>"$work/paint"
  echo "$panel" >>"$work/panel"
done

ms_ours=$(median <"$work/ours.ms")
ms_peer=$(median <"$work/peer.ms")
ms_text=$(median <"$work/text.ms")
paint_ours=$(median <"$work/ours.paint")
paint_peer=$(median <"$work/peer.paint")
cpu_ours=$(median <"$work/ours.cpu")
cpu_peer=$(median <"$work/peer.cpu")
mib_ours=$(median <"$work/ours.kib" | awk '{ printf "%.1f", $1 / 1024 }')
mib_peer=$(median <"$work/peer.kib" | awk '{ printf "%.1f", $1 / 1024 }')
timer=$(median <"$work/timer")
silent=$(median <"$work/silent")
print=$(median <"$work/print")
paint=$(median <"$work/paint")
panel=$(median <"$work/panel")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0) ? a / b : 0 }'; }
verdict() {  # ours, peer, goal, "max" or "min": the unrounded ratio against the goal
  awk -v a="$1" -v b="$2" -v g="$3" -v k="$4" 'BEGIN {
    r = (b > 0) ? a / b : 0; ok = (k == "max") ? r <= g : r >= g; print ok ? "met" : "NOT MET" }'
}
kib_ours=$(median <"$work/ours.kib")
kib_peer=$(median <"$work/peer.kib")
r_start=$(ratio "$ms_ours" "$ms_peer")
r_text=$(ratio "$ms_ours" "$ms_text")
r_text_bare=$(ratio "$ms_text" "$ms_peer")
r_paint=$(ratio "$paint_ours" "$paint_peer")
r_cpu=$(ratio "$cpu_ours" "$cpu_peer")
r_mem=$(ratio "$kib_ours" "$kib_peer")
r_silent=$(ratio "$silent" "$timer")
r_print=$(ratio "$print" "$timer")
r_panel=$(ratio "$panel" "$timer")
echo
echo "medians of $start_runs start runs, $memory_runs memory runs and $rate_rounds rate rounds on" \
  "$DISPLAY, session bus: $bus"
echo "  start to window shown:     nomira $ms_ours ms, bare window $ms_peer ms:" \
  "${r_start}× (goal at most 1.2×, $(verdict "$ms_ours" "$ms_peer" 1.2 max))"
echo "                             the bare window with one line of text $ms_text ms" \
  "(${r_text_bare}× the bare window): nomira ${r_text}× it"
# Where the server has no DAMAGE extension the first paint is not seen (-1).
if awk -v p="$paint_ours" 'BEGIN { exit !(p > 0) }'; then
  echo "  start to first paint:      nomira $paint_ours ms, bare window $paint_peer ms: ${r_paint}×"
fi
echo "  main thread's CPU until mapped: nomira $cpu_ours ms, bare window $cpu_peer ms:" \
  "${r_cpu}× (the wall times add the waits for a CPU, the X server and the session bus)"
echo "  resident memory:           nomira $mib_ours MiB, bare window $mib_peer MiB:" \
  "${r_mem}× (goal at most 1.25×, $(verdict "$kib_ours" "$kib_peer" 1.25 max))"
echo "  script, no output:         $silent commands/s, bare 1 ms timer $timer ticks/s:" \
  "${r_silent}× (goal at least 0.95×, $(verdict "$silent" "$timer" 0.95 min))"
echo "  script, a line a command:  $print commands/s: ${r_print}× the bare timer"
echo "  script, variables panel:   $panel commands/s: ${r_panel}× the bare timer" \
  "(goal at least 0.95×, $(verdict "$panel" "$timer" 0.95 min))"
echo "  an added log line:         $paint µs (block move and synchronous repaint)"
preview=$(median <"$work/preview")
echo "  key to painted preview:    $preview ms, the worst 99th percentile of a short line, the" \
  "longest previewed line, a pasted megabyte and a million nested parentheses" \
  "(goal at most 16 ms, $(verdict "$preview" 1 16 max))"
declare -A preview_name=([short]="a short line" [sum]="the longest previewed sum (999 bytes)"
  [megabyte]="a pasted megabyte" [nested]="10^6 nested parentheses") preview_ms=()
for line in short sum megabyte nested; do
  [ -s "$work/preview_$line" ] || continue
  preview_ms[$line]=$(median <"$work/preview_$line")
  echo "                             ${preview_name[$line]}: ${preview_ms[$line]} ms"
done

graph=$(median <"$work/graph")
echo "  key to painted graph:      $graph ms, the worse 99th percentile of a short line and the" \
  "longest line drawn (1000 bytes), the plot 1000 px wide (goal at most 16 ms," \
  "$(verdict "$graph" 1 16 max))"
declare -A graph_name=([short]="a short line" [long]="the longest line drawn (1000 bytes)") graph_ms=()
for line in short long; do
  [ -s "$work/graph_$line" ] || continue
  graph_ms[$line]=$(median <"$work/graph_$line")
  echo "                             ${graph_name[$line]}: ${graph_ms[$line]} ms"
done

row() { printf 'ROW\t%s\t%s\t%s\t%s\t%s\n' "$@"; }
row "start to window shown" "$ms_ours" "bare Qt window" "$ms_peer" "ms"
row "start to window shown" "$ms_ours" "bare Qt window with a line of text" "$ms_text" "ms"
if awk -v p="$paint_ours" 'BEGIN { exit !(p > 0) }'; then
  row "start to first paint" "$paint_ours" "bare Qt window" "$paint_peer" "ms"
fi
row "resident memory after start" "$mib_ours" "bare Qt window" "$mib_peer" "MiB"
row "script commands per second (no output)" "$silent" "bare 1 ms QTimer ticks/s" "$timer" "/s"
row "script commands per second (a line per command)" "$print" "bare 1 ms QTimer ticks/s" "$timer" "/s"
row "script commands per second (variables panel open)" "$panel" "bare 1 ms QTimer ticks/s" "$timer" "/s"
row "paint cost per added log line" "$paint" "" "" "µs"
row "key to painted preview (worst p99 of four lines)" "$preview" "" "" "ms"
for line in short sum megabyte nested; do
  [ -n "${preview_ms[$line]:-}" ] &&
    row "key to painted preview, p99: ${preview_name[$line]}" "${preview_ms[$line]}" "" "" "ms"
done
row "key to painted graph, 1000 px (worse p99 of two lines)" "$graph" "" "" "ms"
for line in short long; do
  [ -n "${graph_ms[$line]:-}" ] &&
    row "key to painted graph, p99: ${graph_name[$line]}" "${graph_ms[$line]}" "" "" "ms"
done
exit 0
