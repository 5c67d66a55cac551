#!/usr/bin/env bash
# End to end: start the real window on a private X server, type «2^10» and Enter, press
# Alt+C ("&Copy Last Result") and read "1024" back from the clipboard; paste two lines and
# find the second one's result; stop a program that waits for input with Esc; press F1
# with no program on PATH that could open the help and find the window's own help window,
# titled with the program's name once, which Esc closes.
# Leaves a screenshot of the window in the artifact directory.
#   e2e.sh PATH/TO/nomira ARTIFACT_DIR
# Exits 77 (skipped) when the X tools are missing.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 NOMIRA ARTIFACT_DIR" >&2
  exit 2
fi
for tool in Xvfb xdotool xclip; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps installs xvfb, xdotool and xclip)"
    exit 77
  fi
done
# On a private X server of its own (the same one the window benchmarks use).
if [ -z "${NOMIRA_XVFB:-}" ]; then
  exec "$(dirname "$0")/../../tools/with-xvfb" -- bash "$0" "$@"
fi
nomira=$(readlink -f "$1")
mkdir -p "$2" && artifacts=$(readlink -f "$2")

work=$(mktemp -d)
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cd "$work" || exit 1
# Keep the test away from the user's settings and caches; the offscreen platform that
# ctest may pass on would keep the window from reaching the X server.
unset QT_QPA_PLATFORM
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
# An empty PATH for the program: no xdg-open or browser to hand the help page to.
mkdir -p "$work/nobin"
PATH=$work/nobin "$nomira" >"$work/nomira.log" 2>&1 &
app_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Wexo's Calculator" 2>/dev/null | head -n1)
[ -n "$wid" ] || fail "the window did not appear within 20 s ($(cat "$work/nomira.log"))"

# There is no window manager: give the window the keyboard focus directly.
xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
sleep 0.3
xdotool type --delay 20 '2^10'
xdotool key Return

# Lines run on timer ticks; poll until the copied result is the expected one.
copied() {
  got=
  for _ in $(seq 1 50); do
    xdotool key alt+c
    got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
    [ "$got" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
copied 1024 || fail "clipboard holds '$got', expected 1024"

# Two pasted lines run one after the other (joined, they would give 408).
printf '3*3\n4*4\n' | timeout 5 xclip -selection clipboard -i
sleep 0.2
xdotool key ctrl+v
copied 16 || fail "after pasting two lines the clipboard holds '$got', expected 16"

# Esc stops a program that waits: the next line is a calculation, not its answer.
xdotool type --delay 20 'input x'
xdotool key Return
sleep 0.3
xdotool key Escape
xdotool type --delay 20 '5*5'
xdotool key Return
copied 25 || fail "after Esc on a waiting program the clipboard holds '$got', expected 25"

# F1 with nothing on PATH to open the page: the program's own help window opens.
xdotool key F1
help=$(timeout 10 xdotool search --sync --onlyvisible --name "^Help" 2>/dev/null | head -n1)
[ -n "$help" ] || fail "F1 opened no help window ($(cat "$work/nomira.log"))"
# Its title names the program once; Esc closes it, and the keys go to the window again.
title=$(xdotool getwindowname "$help")
[ "$(printf '%s' "$title" | grep -o Calculator | wc -l)" -eq 1 ] || fail "help window titled '$title'"
xdotool windowfocus --sync "$help" || fail "cannot focus the help window"
xdotool key Escape
for _ in $(seq 1 50); do
  xdotool search --onlyvisible --name "^Help" >/dev/null 2>&1 || break
  sleep 0.1
done
! xdotool search --onlyvisible --name "^Help" >/dev/null 2>&1 || fail "Esc left the help window open"

if command -v import >/dev/null; then
  import -window "$wid" "$artifacts/window.png" 2>/dev/null || echo "note: no screenshot (import failed)"
elif command -v xwd >/dev/null; then
  xwd -id "$wid" -out "$artifacts/window.xwd" || echo "note: no screenshot (xwd failed)"
fi

kill -0 "$app_pid" 2>/dev/null || fail "nomira ended early ($(cat "$work/nomira.log"))"
echo "PASSED: results copied, paste, Esc, F1 and the help window's Esc as expected (screenshot in $artifacts)"
