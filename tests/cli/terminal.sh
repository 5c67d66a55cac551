#!/usr/bin/env bash
# nomira-cli on a terminal, driven through tmux as a person would: line editing (also of
# non-ASCII text, and the keys whose sequences differ between terminals), Tab
# completion, history recall and search, the history file, colours, Ctrl-C, Ctrl-D and
# Ctrl-Z.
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

# Starts nomira-cli in a fresh 100x30 terminal (TERM=$TERM_NAME, a UTF-8 locale); after
# it ends the pane shows EXIT=status.
TERM_NAME=xterm
new_terminal() {
  [ -n "$SOCKET" ] && tmux -L "$SOCKET" kill-server 2>/dev/null
  SESSION=$((SESSION + 1))
  SOCKET=nomira-terminal-$$-$SESSION
  tmux -L "$SOCKET" -f /dev/null new-session -d -x 100 -y 30 "$1"
}
start() {
  new_terminal "env TERM=$TERM_NAME LANG=C.UTF-8 LC_ALL= $* \"$CLI\"; echo EXIT=\$?; sleep 60"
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
wait_for '^math error in 1/0$' || fail "1/0"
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
# Ctrl-C while "input" waits aborts the run; at the prompt it cancels the half-typed
# line and shows a fresh prompt, twice too; Ctrl-D then ends the session with 0 although
# lines failed (1/0 above): they were told as they came.
keys 'input x' Enter
wait_for '^\? ?$' || fail "input prompt"
keys C-c
wait_for '^script aborted by user$' || fail "Ctrl-C at input"
keys '55'
wait_for '^> 55$' || fail "typing 55"
keys C-c
sleep 0.2
keys C-c
sleep 0.2
keys '7*7' Enter
wait_for '^49$' || fail "Ctrl-C at the prompt ended the session: $(screen)"
# The cancelled line stays shown; each Ctrl-C gives a prompt of its own.
[ "$(screen | grep -A2 '^> 55$' | tr '\n' '|')" = '> 55|>|> 7*7|' ] ||
  fail "no fresh prompts after Ctrl-C: $(screen)"
keys C-d
wait_for '^EXIT=0$' || fail "Ctrl-D after failed lines: $(screen)"
grep -qx 'sqrt(16)' "$HIST" 2>/dev/null || fail "history file: $(cat "$HIST" 2>&1)"
# The default folder is private to the user, and so is the file.
[ "$(stat -c %a "$TMP/state/nomira")" = 700 ] || fail "history folder mode $(stat -c %a "$TMP/state/nomira")"
[ "$(stat -c %a "$HIST")" = 600 ] || fail "history file mode $(stat -c %a "$HIST")"

# The next session recalls the last session's lines.
start XDG_STATE_HOME="$TMP/state" NO_COLOR=1
keys Up Enter
wait_for '^EXIT|^> 7\*7$' || fail "history of the last session"
screen -e | grep -q $'\033\\[3' && fail "colours although NO_COLOR is set"
keys C-c C-d

# Under each of these terminals Home, End, Delete and Ctrl-Left/Right edit the line, and
# non-ASCII text reaches the line and the history whole. (A file NOMIRA_HISTORY names is
# used, never created.)
: >"$TMP/utf8-history"
for TERM_NAME in xterm xterm-256color screen tmux-256color; do
  start NOMIRA_HISTORY="$TMP/utf8-history"
  keys '2*3' Home Delete 4 End '+1' Enter
  wait_for '^> 4\*3\+1$' || fail "$TERM_NAME: Home, Delete, End: $(screen)"
  wait_for '^13$' || fail "$TERM_NAME: 4*3+1"
  keys '12+34' C-Left 9 Enter
  wait_for '^946$' || fail "$TERM_NAME: Ctrl-Left: $(screen)"
  keys '12+34' Home C-Right 9 Enter
  wait_for '^163$' || fail "$TERM_NAME: Ctrl-Right: $(screen)"
  keys 'print "größe é ok"' Enter
  wait_for '^größe é ok$' || fail "$TERM_NAME: UTF-8 typed: $(screen)"
  keys C-d
  wait_for '^EXIT=0$' || fail "$TERM_NAME: Ctrl-D"
done
TERM_NAME=xterm-256color
# The history file keeps the line whole: the next session recalls it.
start NOMIRA_HISTORY="$TMP/utf8-history"
keys Up
wait_for '^> print "größe é ok"$' || fail "UTF-8 from the history: $(screen)"
keys C-u C-d

# A history file that cannot be written is said once; the session goes on.
: >"$TMP/plain-file"
start NOMIRA_HISTORY="$TMP/plain-file/history"
keys '2*3' Enter
wait_for '^6$' || fail "unwritable history: $(screen)"
keys '3*3' Enter
wait_for '^9$' || fail "unwritable history, second line"
[ "$(screen | grep -c 'cannot write the history file')" = 1 ] ||
  fail "unwritable history: not told once: $(screen)"
keys C-d

# In the POSIX locale (LANG and LC_* unset: containers, cron, ssh without locale
# forwarding) typed and pasted text keeps its bytes: UTF-8 is edited by characters, and
# bytes that are no UTF-8 (Latin-1 "été") reach the line and the history file as they
# are.
: >"$TMP/posix-history"
new_terminal "env -i TERM=$TERM_NAME PATH=/usr/bin:/bin NOMIRA_HISTORY=$TMP/posix-history $CLI; echo EXIT=\$?; sleep 60"
wait_for '^> ?$' || fail "POSIX locale: no prompt"
keys 'print "größe €"' Enter
wait_for '^größe €$' || fail "POSIX locale: UTF-8 typed: $(screen)"
keys 'print "a€b"' Left Left BSpace Enter
wait_for '^ab$' || fail "POSIX locale: Backspace over a character: $(screen)"
printf 'print "\351t\351"\r' >"$TMP/latin1"
tmux -L "$SOCKET" load-buffer "$TMP/latin1"
tmux -L "$SOCKET" paste-buffer
keys Up Enter
wait_for '^> print "[^"]*t[^"]*"' || fail "POSIX locale: Latin-1 pasted: $(screen)"
keys C-d
wait_for '^EXIT=0$' || fail "POSIX locale: Ctrl-D"
printf 'print "größe €"\nprint "ab"\nprint "\351t\351"\nprint "\351t\351"\n' | cmp -s - "$TMP/posix-history" ||
  fail "POSIX locale: history file: $(od -c "$TMP/posix-history" | head)"

# At the prompt: the first line says how to leave, "help" helps, "quit" leaves with 0;
# "exit" keeps its meaning.
start NOMIRA_HISTORY=
screen | grep -q "quit or Ctrl-D to leave" || fail "no word on how to leave: $(screen)"
keys help Enter
wait_for 'man nomira-cli' || fail "help: $(screen)"
screen | grep -q 'unknown' && fail "help taken as a name: $(screen)"
keys exit Enter
wait_for '^script aborted with EXIT$' || fail "exit: $(screen)"
keys ' quit ' Enter
wait_for '^EXIT=0$' || fail "quit: $(screen)"

# A question that "write" leaves pending is the prompt of the "input" after it; the
# answer is typed after the question, which is not written again.
printf 'write "value: "\ninput v\nprint v*2\n' >"$TMP/ask.nomira.txt"
new_terminal "cd $TMP && env TERM=$TERM_NAME LANG=C.UTF-8 NOMIRA_HISTORY= $CLI ask; echo EXIT=\$?; sleep 60"
wait_for '^value: ?$' || fail "input: the question is not the prompt: $(screen)"
keys 21 Enter
wait_for '^42$' || fail "input: the answer: $(screen)"
[ "$(screen | grep -c 'value')" = 1 ] || fail "input: the question written again: $(screen)"
wait_for '^EXIT=0$' || fail "input: status"

# Ctrl-Z and fg in a shell with job control: the prompt and the half-typed line are drawn
# again, and the rest of the line is echoed once.
if command -v bash >/dev/null; then
  new_terminal "env TERM=$TERM_NAME LANG=C.UTF-8 PS1='$ ' bash --norc --noprofile -i"
  wait_for '^\$ ?$' || fail "bash prompt"
  keys "NOMIRA_HISTORY= $CLI" Enter
  wait_for '^> ?$' || fail "nomira-cli in bash"
  keys '2+'
  wait_for '^> 2\+$' || fail "typing 2+"
  keys C-z
  wait_for 'Stopped' || fail "Ctrl-Z did not stop the job"
  keys fg Enter
  wait_for '^> 2\+$' || fail "fg: prompt and line not redrawn: $(screen)"
  keys 3 Enter
  wait_for '^5$' || fail "fg: the line goes on: $(screen)"
  [ "$(screen | grep -c '^> 2+3$')" = 1 ] || fail "fg: line echoed twice: $(screen)"
  screen | grep -q '^2+3$\|33' && fail "fg: echo of the terminal itself: $(screen)"
  keys C-d
fi
exit $FAILED
