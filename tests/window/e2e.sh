#!/usr/bin/env bash
# End to end: start the real window on a private X server, type «2^10» and Enter, press
# Alt+C ("&Copy Last Result") and read "1024" back from the clipboard. Leaves a screenshot
# of the window in the artifact directory.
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
"$nomira" >"$work/nomira.log" 2>&1 &
app_pid=$!

wid=$(timeout 20 xdotool search --sync --onlyvisible --name "Wexo's Calculator" 2>/dev/null | head -n1)
[ -n "$wid" ] || fail "the window did not appear within 20 s ($(cat "$work/nomira.log"))"

# There is no window manager: give the window the keyboard focus directly.
xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
sleep 0.3
xdotool type --delay 20 '2^10'
xdotool key Return

# The line runs on timer ticks; poll until the copied result is there.
got=
for _ in $(seq 1 50); do
  xdotool key alt+c
  got=$(timeout 5 xclip -selection clipboard -o 2>/dev/null || true)
  [ "$got" = 1024 ] && break
  sleep 0.1
done

if command -v import >/dev/null; then
  import -window "$wid" "$artifacts/window.png" 2>/dev/null || echo "note: no screenshot (import failed)"
elif command -v xwd >/dev/null; then
  xwd -id "$wid" -out "$artifacts/window.xwd" || echo "note: no screenshot (xwd failed)"
fi

kill -0 "$app_pid" 2>/dev/null || fail "nomira ended early ($(cat "$work/nomira.log"))"
[ "$got" = 1024 ] || fail "clipboard holds '$got', expected 1024"
echo "PASSED: the clipboard holds 1024 (screenshot in $artifacts)"
