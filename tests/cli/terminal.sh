#!/usr/bin/env bash
# nomira-cli on a terminal, driven through tmux as a person would: line editing, Tab
# completion, history recall and search, the history file, colours and Ctrl-C.
#   terminal.sh CLI
# Exits 77 (skipped) without tmux.
set -u
CLI=$1
command -v tmux >/dev/null || { echo "SKIPPED: tmux is not installed"; exit 77; }
TMP=$(mktemp -d) || exit 2
SESSION=0
SOCKET=
cleanup() {
  [ -n "$SOCKET" ] && tmux -L "$SOCKET" kill-server 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT
FAILED=0
fail() {
  echo "FAIL: $*"
  FAILED=1
}

# Starts nomira-cli in a fresh 100x30 terminal; after it ends the pane shows EXIT=status.
start() {
  [ -n "$SOCKET" ] && tmux -L "$SOCKET" kill-server 2>/dev/null
  SESSION=$((SESSION + 1))
  SOCKET=nomira-terminal-$$-$SESSION
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 100 -y 30 \
    "env TERM=xterm $* \"$CLI\"; echo EXIT=\$?; sleep 60"
  wait_for '^> ?$'
}
keys() { tmux -L "$SOCKET" send-keys "$@"; }
screen() { tmux -L "$SOCKET" capture-pane -p "$@" 2>/dev/null; }

# Waits (at most 10 s) until the screen has a line matching the regular expression.
wait_for() {
  local I
  for ((I = 0; I < 200; I++)); do
    screen | grep -qE -- "$1" && return 0
    sleep 0.05
  done
  echo "timed out waiting for /$1/ on the screen:"
  screen
  return 1
}

HIST=$TMP/state/nomira/history
start XDG_STATE_HOME="$TMP/state" NOMIRA_HISTORY=
# NOMIRA_HISTORY set but empty wins over XDG_STATE_HOME: no file.
keys '7*6' Enter
wait_for '^42$' || fail "typed line"
keys C-d
wait_for '^EXIT=0$' || fail "Ctrl-D at the prompt"
[ -e "$HIST" ] && fail "NOMIRA_HISTORY= still wrote $HIST"

start XDG_STATE_HOME="$TMP/state" NO_COLOR=
# Results green (NO_COLOR empty does not count), messages red.
keys '2*3' Enter
wait_for '^6$' || fail "2*3"
screen -e | grep -q $'\033\\[32m6' || fail "the result is not green: $(screen -e | cat -v)"
keys '1/0' Enter
wait_for '^math error$' || fail "1/0"
screen -e | grep -q $'\033\\[31mmath error' || fail "the message is not red"
# Tab: a unique name is completed with "(", an ambiguous one lists the candidates.
keys 'sqr' Tab
wait_for '^sqr sqrt$' || fail "Tab lists sqr and sqrt"
keys 't' Tab '16)' Enter
wait_for '^> sqrt\(16\)$' || fail "Tab completes sqrt("
wait_for '^4$' || fail "sqrt(16)"
# Up recalls earlier lines (1/0); Left and Backspace edit it into 130.
keys Up Up Left BSpace 3 Enter
wait_for '^> 130$' || fail "Up, Left and Backspace edit the recalled line"
# Ctrl-R finds an earlier line.
keys C-r '2*'
sleep 0.3
keys Enter
wait_for '^> 2\*3$' || fail "Ctrl-R"
# Ctrl-C while "input" waits aborts the run; at the prompt it ends with 130 and leaves
# the shell on a line of its own.
keys 'input x' Enter
wait_for '^\? ?$' || fail "input prompt"
keys C-c
wait_for '^script aborted by user$' || fail "Ctrl-C at input"
keys '55' C-c
wait_for '^EXIT=130$' || fail "Ctrl-C at the prompt: $(screen)"
grep -qx 'sqrt(16)' "$HIST" 2>/dev/null || fail "history file: $(cat "$HIST" 2>&1)"

# The next session recalls the last session's lines.
start XDG_STATE_HOME="$TMP/state" NO_COLOR=1
keys Up Enter
wait_for '^EXIT|^> input x$' || fail "history of the last session"
screen -e | grep -q $'\033\\[3' && fail "colours although NO_COLOR is set"
keys C-c C-d
exit $FAILED
