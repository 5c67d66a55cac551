#!/usr/bin/env bash
# Ctrl-C reaching nomira-cli: during a run, while an "input" waits, and at the idle prompt.
# The steps wait for the output that shows the program got where the signal should find it
# (nomira-cli flushes its output before each read of standard input).
#   sigint.sh CLI
set -u
CLI=$1
TMP=$(mktemp -d) || exit 2
PIDS=()
cleanup() {
  for P in "${PIDS[@]}"; do kill -KILL "$P" 2>/dev/null; done
  rm -rf "$TMP"
}
trap cleanup EXIT
FAILED=0
fail() {
  echo "FAIL: $*"
  FAILED=1
}

# Waits (at most 20 s) until FILE has a line equal to TEXT.
wait_for_line() {
  local I
  for ((I = 0; I < 400; I++)); do
    grep -qxF -- "$2" "$1" 2>/dev/null && return 0
    sleep 0.05
  done
  echo "timed out waiting for '$2' in:"
  cat "$1"
  return 1
}

T=$'\t'
# A shell without job control starts background commands with SIGINT ignored, which
# nomira-cli keeps (case 4); the other cases start it with the default action.
RUN=(env --default-signal=INT "$CLI")

# 1. A script in an endless loop: the run is aborted as by the user, and nomira-cli ends
#    with 130.
printf 'write 9\nlabel 1\nprint 1\ngoto 1\n' >"$TMP/spin.nomira.txt"
(cd "$TMP" && exec "${RUN[@]}" --transcript --seed 1 spin) </dev/null >"$TMP/spin.out" 2>&1 &
PID=$!
PIDS+=("$PID")
if wait_for_line "$TMP/spin.out" "green${T}91"; then
  kill -INT "$PID"
  wait "$PID"
  STATUS=$?
  [ "$STATUS" = 130 ] || fail "loop: exit status $STATUS, expected 130"
  LAST=$(tail -n 1 "$TMP/spin.out")
  [ "$LAST" = "maroon${T}script aborted by user" ] || fail "loop: last line '$LAST'"
else
  fail "loop: no output"
fi

# 2. Typed lines: Ctrl-C while an "input" waits aborts that run only; the session goes on,
#    and at the end the exit status tells that it was interrupted.
mkfifo "$TMP/in2"
"${RUN[@]}" --transcript --seed 1 <"$TMP/in2" >"$TMP/wait.out" 2>&1 &
PID=$!
PIDS+=("$PID")
exec 3>"$TMP/in2"
printf 'input x\n' >&3
if wait_for_line "$TMP/wait.out" "navy${T}input x"; then
  kill -INT "$PID"
  wait_for_line "$TMP/wait.out" "maroon${T}script aborted by user" || fail "input: not aborted"
  printf '1+1\n' >&3
else
  fail "input: the waiting input was not echoed"
fi
exec 3>&-
wait "$PID"
STATUS=$?
[ "$STATUS" = 130 ] || fail "input: exit status $STATUS, expected 130"
EXPECTED="maroon${T}Welcome to Wexo's Calculator!
navy${T}input x
maroon${T}script aborted by user
navy${T}1+1
green${T}2"
[ "$(cat "$TMP/wait.out")" = "$EXPECTED" ] || fail "input: transcript was: $(cat "$TMP/wait.out")"

# 3. Ctrl-C at the idle prompt quits.
mkfifo "$TMP/in3"
"${RUN[@]}" --transcript --seed 1 <"$TMP/in3" >"$TMP/idle.out" 2>&1 &
PID=$!
PIDS+=("$PID")
exec 3>"$TMP/in3"
printf '2*3\n' >&3
if wait_for_line "$TMP/idle.out" "green${T}6"; then
  kill -INT "$PID"
  wait "$PID"
  STATUS=$?
  [ "$STATUS" = 130 ] || fail "idle: exit status $STATUS, expected 130"
else
  fail "idle: no result before the signal"
fi
exec 3>&-

# 4. Started with SIGINT ignored (a background job): the interrupt stays ignored, the
#    session goes on and ends with 0.
mkfifo "$TMP/in4"
(trap '' INT && exec "$CLI" --seed 1) <"$TMP/in4" >"$TMP/ignored.out" 2>&1 &
PID=$!
PIDS+=("$PID")
exec 3>"$TMP/in4"
printf '2*3\n' >&3
if wait_for_line "$TMP/ignored.out" "6"; then
  kill -INT "$PID"
  printf '3*3\n' >&3
  wait_for_line "$TMP/ignored.out" "9" || fail "ignored: no answer after the interrupt"
fi
exec 3>&-
wait "$PID"
STATUS=$?
[ "$STATUS" = 0 ] || fail "ignored: exit status $STATUS, expected 0"

exit $FAILED
