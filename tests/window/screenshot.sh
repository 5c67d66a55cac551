#!/usr/bin/env bash
# The start window on a desktop: a 1920x1080 Xvfb screen with the openbox window manager,
# the real program at its start size at scale 1 and 2, and once more under a dark qt6ct
# colour scheme whose fixed font is a proportional one. For each run a calculation is
# typed and "sqrt(" left in the box (its hint shows), and the screen is saved. Once more
# made short (535x200) with the completion list open, and in the dark scheme with the
# program's own help window open.
# Checked: openbox manages the window (it has a frame), the window lies whole on the
# screen, the scale-2 window is twice the scale-1 one (nothing was cut to fit), the
# picture is no flat colour, the short window is short, and the dark scheme gives a dark
# window and a dark help page.
#   screenshot.sh PATH/TO/nomira ARTIFACT_DIR
# Exits 77 (skipped) when the X tools are missing.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 NOMIRA ARTIFACT_DIR" >&2
  exit 2
fi
for tool in Xvfb openbox xdotool xprop xwininfo import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIPPED: $tool is not installed (tools/install-deps installs the X tools and openbox)"
    exit 77
  fi
done
if [ -z "${NOMIRA_XVFB:-}" ]; then
  exec "$(dirname "$0")/../../tools/with-xvfb" --screen 1920x1080x24 -- bash "$0" "$@"
fi
nomira=$(readlink -f "$1")
mkdir -p "$2" && artifacts=$(readlink -f "$2")

work=$(mktemp -d)
app_pid=
wm_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  exit 1
}

cd "$work" || exit 1
unset QT_QPA_PLATFORM QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR QT_STYLE_OVERRIDE
export XDG_CACHE_HOME=$work/cache XDG_CONFIG_HOME=$work/config
mkdir -p "$XDG_CONFIG_HOME"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 1 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  fail "openbox did not start ($(cat "$work/openbox.log"))"

read -r screen_w screen_h < <(xdotool getdisplaygeometry)

# The id of the visible window titled $1, within 20 s. xdotool's own --sync search gives up
# at once on the X error of a window that vanishes while it looks (the previous run's,
# closing), so the search is asked again until the deadline.
find_window() {
  local deadline=$((SECONDS + 20)) wid
  while [ "$SECONDS" -lt "$deadline" ]; do
    wid=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  echo "$wid"
}

# run NAME [VAR=VALUE ...]: starts the program with the environment given, types, saves
# the screen as NAME.png and sets width and height (the window's, in device pixels).
run() {
  local name=$1
  shift
  env "$@" "$nomira" >"$work/$name.log" 2>&1 &
  app_pid=$!
  local wid
  wid=$(find_window "Wexo's Calculator")
  [ -n "$wid" ] || fail "$name: the window did not appear ($(cat "$work/$name.log"))"
  # Managed: openbox put a frame around it.
  for _ in $(seq 1 50); do
    xprop -id "$wid" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '=' && break
    sleep 0.1
  done
  xprop -id "$wid" _NET_FRAME_EXTENTS | grep -q '=' || fail "$name: openbox does not manage the window"
  xdotool windowactivate --sync "$wid" >/dev/null 2>&1
  sleep 0.3
  xdotool type --delay 20 '123456789*987654321'
  xdotool key Return
  xdotool type --delay 20 'sqrt('
  sleep 0.5
  [ -z "${extra:-}" ] || "$extra" "$wid"
  local info x y
  info=$(xwininfo -id "$wid")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  width=$(awk '/^ *Width:/ {print $NF}' <<<"$info")
  height=$(awk '/^ *Height:/ {print $NF}' <<<"$info")
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + width)) -le "$screen_w" ] &&
    [ $((y + height)) -le "$screen_h" ] ||
    fail "$name: the window ${width}x${height}+${x}+${y} does not lie on the ${screen_w}x${screen_h} screen"
  import -window root "$artifacts/$name.png" 2>/dev/null || fail "$name: no screenshot"
  import -window "$wid" "$work/$name-window.png" 2>/dev/null || fail "$name: no window picture"
  local colours
  colours=$(convert "$work/$name-window.png" -format '%k' info:)
  [ "$colours" -gt 8 ] || fail "$name: the window is a flat picture ($colours colours)"
  mean=$(convert "$work/$name-window.png" -colorspace Gray -format '%[fx:mean]' info:)
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
  app_pid=
  echo "$name: window ${width}x${height} at +${x}+${y}, brightness $mean"
}

# The window made short: the completion list, the hint and the preview above the box.
short() {
  xdotool windowsize --sync "$1" 535 200 2>/dev/null
  sleep 0.3
  xdotool key Escape
  xdotool type --delay 20 'log(2,s'
  xdotool key Tab
  sleep 0.5
}

# The program's own help window (nothing on PATH opens the page), saved as NAME-help.png.
help_window() {
  xdotool key F1
  local hw
  hw=$(find_window "^Help")
  [ -n "$hw" ] || fail "$name: F1 opened no help window"
  sleep 0.5
  import -window root "$artifacts/$name-help.png" 2>/dev/null || fail "$name: no help screenshot"
  import -window "$hw" "$work/$name-help-window.png" 2>/dev/null || fail "$name: no help picture"
  help_mean=$(convert "$work/$name-help-window.png" -colorspace Gray -format '%[fx:mean]' info:)
  help_colours=$(convert "$work/$name-help-window.png" -format '%k' info:)
  xdotool key Escape
}

run scale1 QT_SCALE_FACTOR=1
w1=$width h1=$height
run scale2 QT_SCALE_FACTOR=2
# Whole at twice the size: neither the window manager nor the screen cut it.
[ $((width - 2 * w1)) -le 2 ] && [ $((2 * w1 - width)) -le 2 ] ||
  fail "at scale 2 the window is $width wide, at scale 1 $w1"
[ $((height - 2 * h1)) -le 2 ] && [ $((2 * h1 - height)) -le 2 ] ||
  fail "at scale 2 the window is $height high, at scale 1 $h1"
extra=short run short QT_SCALE_FACTOR=1
[ "$height" -le 200 ] || fail "short: the window stayed $height high"

# A dark qt6ct scheme with a proportional "fixed" font, when qt6ct is installed.
if [ -d /usr/share/qt6ct/colors ]; then
  mkdir -p "$XDG_CONFIG_HOME/qt6ct"
  cat >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf" <<EOF
[Appearance]
color_scheme_path=/usr/share/qt6ct/colors/darker.conf
custom_palette=true
style=Fusion

[Fonts]
fixed="DejaVu Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
general="DejaVu Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1"
EOF
  extra=help_window run dark QT_QPA_PLATFORMTHEME=qt6ct PATH=/nonexistent
  awk -v m="$mean" 'BEGIN { exit !(m < 0.4) }' || fail "dark: the window is not dark (brightness $mean)"
  awk -v m="$help_mean" 'BEGIN { exit !(m < 0.4) }' || fail "dark: the help is not dark (brightness $help_mean)"
  [ "$help_colours" -gt 8 ] || fail "dark: the help is a flat picture"
fi
echo "PASSED: the start window under openbox at scale 1 and 2, short, dark with its help (screenshots in $artifacts)"
