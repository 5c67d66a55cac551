#!/usr/bin/env bash
# The calculator with a real screen reader: Orca on a private X server and session bus,
# speaking through speech-dispatcher into ALSA's null device. Two phases:
#  1. Orca alone on the accessibility bus, as a blind user has it: orca_alone.py types
#     at human pace with xdotool and reads only Orca's debug log ("SPEECH OUTPUT: '...'"):
#     every answer spoken within 2 s of Enter, once, in order, and the window's other
#     parts (completion, call hint, preview, failure reason, variables panel, New Script
#     dialog, a waiting input, a script's paced output and its end report).
#  2. Then an AT-SPI client (atspi_client.py) joins: the rows follow the log, flat
#     review meets each line once, "&Abort Script" tells its state.
#   orca-e2e.sh PATH/TO/nomira ARTIFACT_DIR
# With NOMIRA_A11Y_ALONE_ONLY=1 only the first phase runs (for repeated runs of the
# speech checks).
# Fails (never skips) when a part of the screen-reader stack is missing or does not start:
# tools/install-deps --a11y installs it.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 NOMIRA ARTIFACT_DIR" >&2
  exit 2
fi
# On a private X server of its own (tools/with-xvfb).
if [ -z "${NOMIRA_XVFB:-}" ]; then
  if ! command -v Xvfb >/dev/null; then
    echo "FAILED: Xvfb is not installed (tools/install-deps --a11y)" >&2
    exit 1
  fi
  exec "$(dirname "$0")/../../tools/with-xvfb" -- bash "$0" "$@"
fi
nomira=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$2" && artifacts=$(readlink -f "$2")/a11y
mkdir -p "$artifacts"

fail() {
  echo "FAILED: $*" >&2
  for f in orca.log alone.log client.log nomira.log speechd.log stall.txt; do
    [ -f "$work/$f" ] && cp "$work/$f" "$artifacts/" 2>/dev/null
  done
  echo "(logs in $artifacts)" >&2
  exit 1
}

work=$(mktemp -d)
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT

# Orca and pyatspi belong to the system's Python, whatever python3 comes first on PATH.
py=/usr/bin/python3
for tool in xdotool dbus-daemon $py; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (tools/install-deps --a11y)"
done
launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || fail "at-spi-bus-launcher is not installed (package at-spi2-core)"
$py -c 'import pyatspi, orca.orca_platform, speechd' 2>"$work/import.log" ||
  fail "Orca, pyatspi or speechd's Python module is missing: $(tail -n1 "$work/import.log")"

# Everything private to this run: settings, caches, the runtime directory (where
# speech-dispatcher keeps its socket) and the sound device.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$work/cache \
       XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_CONFIG_HOME/speech-dispatcher" "$XDG_CONFIG_HOME/orca" \
         "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$work/cwd"
chmod 700 "$XDG_RUNTIME_DIR"
printf 'pcm.!default { type null }\nctl.!default { type hw card 0 }\n' >"$HOME/.asoundrc"
cat >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf" <<'CONF'
AudioOutputMethod "alsa"
AddModule "dummy" "sd_dummy" ""
DefaultModule dummy
LogLevel 3
CONF
unset QT_QPA_PLATFORM SPEECHD_ADDRESS AT_SPI_BUS_ADDRESS

dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus" 4>"$work/buspid" ||
  fail "no private session bus"
pids+=("$(cat "$work/buspid")")
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS

"$launcher" --launch-immediately >"$work/atspi.log" 2>&1 &
pids+=($!)

# Orca, with its debug log written line by line.
$py "$here/orca_session.py" "$work/orca.log" "$XDG_CONFIG_HOME/orca" >"$work/orca.out" 2>&1 &
orca_pid=$!
pids+=($orca_pid)
spoken() {
  local n
  n=$(grep -c "SPEECH OUTPUT: .*$1" "$work/orca.log" 2>/dev/null)
  echo "${n:-0}"
}
for _ in $(seq 1 300); do
  [ "$(spoken "Screen reader on")" -gt 0 ] && break
  kill -0 "$orca_pid" 2>/dev/null || break
  sleep 0.2
done
[ "$(spoken "Screen reader on")" -gt 0 ] ||
  fail "Orca did not start ($(tail -n5 "$work/orca.out"))"
grep -q "SPEECH: Using speech server factory: speechdispatcherfactory" "$work/orca.log" ||
  fail "Orca has no speech-dispatcher ($(grep -m1 'Speech Dispatcher' "$work/orca.log"))"

# A script that writes a hundred lines and then reports 4321.
cat >"$work/cwd/hundred.nomira.txt" <<'SCRIPT'
i:=0
label 1
i:=i+1
writeln i*1000+7
if i<100 then 1
r:=4321
SCRIPT

cd "$work/cwd" || exit 1
"$nomira" >"$work/nomira.log" 2>&1 &
app_pid=$!
pids+=($app_pid)
wid=$(timeout 30 xdotool search --sync --onlyvisible --name "Wexo's Calculator" 2>/dev/null | head -n1)
[ -n "$wid" ] || fail "the window did not appear within 30 s ($(cat "$work/nomira.log"))"
# There is no window manager: give the window the keyboard focus directly. Orca reads
# the window and its focused command line before the first key.
xdotool windowfocus --sync "$wid" || fail "cannot focus the window"
for _ in $(seq 1 300); do
  [ "$(spoken "Command line")" -gt 0 ] && break
  sleep 0.2
done
[ "$(spoken "Command line")" -gt 0 ] || fail "Orca did not present the command line within 60 s"
marker=$(wc -l <"$work/orca.log")

# Phase 1: Orca alone.
# An answer that does not come leaves evidence of what Orca waits for (stall.txt).
NOMIRA_A11Y_EVIDENCE=$work NOMIRA_A11Y_ORCA_PID=$orca_pid NOMIRA_A11Y_APP_PID=$app_pid \
  timeout 300 $py "$here/orca_alone.py" "$work/orca.log" hundred "$wid" >"$work/alone.log" 2>&1
alone=$?
cat "$work/alone.log"
kill -0 "$app_pid" 2>/dev/null || fail "nomira ended early ($(cat "$work/nomira.log"))"

# Phase 2: an AT-SPI client beside Orca.
if [ -n "${NOMIRA_A11Y_ALONE_ONLY:-}" ]; then
  cp "$work/orca.log" "$work/alone.log" "$artifacts/"
  [ "$alone" -eq 0 ] || fail "Orca alone did not speak what a screen-reader user must hear (exit $alone)"
  echo "PASSED: Orca alone spoke every answer in time"
  exit 0
fi
timeout 300 $py "$here/atspi_client.py" hundred "$work/orca.log" >"$work/client.log" 2>&1
client=$?
cat "$work/client.log"
kill -0 "$app_pid" 2>/dev/null || fail "nomira ended early ($(cat "$work/nomira.log"))"

# What Orca said from line $1 of its log on, one utterance a line.
said_from() {
  tail -n +"$1" "$work/orca.log" | grep "SPEECH OUTPUT: " |
    sed -E "s/^.*SPEECH OUTPUT: '(.*)' ?\[?\{'established.*$/\1/"
}
said_from "$marker" >"$artifacts/speech.txt"
bad=0
# The client library rejects malformed signals with a warning on the client's stderr.
if grep -q "invalid signature" "$work/client.log"; then
  echo "FAIL  the client library rejected signals: $(grep -m1 'invalid signature' "$work/client.log")"
  bad=1
else
  echo "ok    the client library accepted every signal"
fi

cp "$work/orca.log" "$work/client.log" "$artifacts/"
[ -f "$work/alone.log" ] && cp "$work/alone.log" "$artifacts/"
[ "$alone" -eq 0 ] || fail "Orca alone did not speak what a screen-reader user must hear (exit $alone)"
[ "$client" -eq 0 ] || fail "the AT-SPI client found faults (exit $client)"
[ "$bad" -eq 0 ] || fail "the client library rejected signals"
echo "PASSED: Orca spoke every answer; the AT-SPI client saw the rows follow the log"
