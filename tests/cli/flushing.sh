#!/usr/bin/env bash
# nomira-cli's standard output into a pipe or a file reaches its reader while the
# program runs: a line written before an endless loop, lines before a wait for input,
# and everything written when SIGTERM (timeout) or SIGHUP ends it (statuses 143, 129).
#   flushing.sh CLI
set -u
CLI=$1
TMP=$(mktemp -d) || exit 2
trap 'rm -rf "$TMP"' EXIT
FAILED=0
fail() {
  echo "FAIL: $*"
  FAILED=1
}
now() { date +%s%N; }
cd "$TMP" || exit 2
printf 'print 1\nlabel 1\ngoto 1\n' >"$TMP/forever.nomira.txt"
printf 'label 1\nprint 7\ngoto 1\n' >"$TMP/lines.nomira.txt"

# 1. A line written before an endless loop is read while the loop runs (without the
#    flush it would come only at the end, which never comes). Its wait is printed: the
#    bound is 0.1 s; the test allows for a loaded machine.
for OPT in "" -u --unbuffered; do
  T0=$(now)
  # shellcheck disable=SC2086
  { "$CLI" -q $OPT forever & echo $! >"$TMP/pid"; } | {
    IFS= read -r -t 20 LINE
    T1=$(now)
    kill "$(cat "$TMP/pid")"
    echo "$LINE $(((T1 - T0) / 1000000))" >"$TMP/got"
  }
  read -r LINE MS <"$TMP/got"
  [ "$LINE" = 1 ] || fail "${OPT:-buffered}: the line before an endless loop was not read while it ran"
  echo "${OPT:-buffered}: the line came after $MS ms"
  [ "${MS:-99999}" -lt 5000 ] || fail "${OPT:-buffered}: the line came after $MS ms"
done

# 2. Piped lines: the results of the lines read so far go out before the wait for more.
mkfifo "$TMP/fifo"
{ echo 'print 3'; exec sleep 30; } >"$TMP/fifo" &
WRITER=$!
"$CLI" <"$TMP/fifo" | {
  IFS= read -r -t 20 LINE
  kill "$WRITER"
  echo "$LINE" >"$TMP/got"
}
[ "$(cat "$TMP/got")" = 3 ] || fail "a result waited with the input: '$(cat "$TMP/got")'"

# 3. SIGTERM and SIGHUP: the output so far is kept, whole lines, and the status is
#    128 + the signal's number; the signal does not turn into a write error. The signal
#    comes once output has arrived (a loaded machine may take a while to start it).
# wait_output FILE: waits (at most 20 s) until FILE is not empty.
wait_output() {
  local I
  for ((I = 0; I < 400; I++)); do
    [ -s "$1" ] && return 0
    sleep 0.05
  done
  return 1
}
for CASE in "TERM 143" "HUP 129"; do
  set -- $CASE
  rm -f "$TMP/out"
  "$CLI" -q lines >"$TMP/out" 2>"$TMP/err" &
  PID=$!
  wait_output "$TMP/out"
  sleep 0.2
  kill -s "$1" "$PID"
  wait "$PID"
  STATUS=$?
  [ "$STATUS" = "$2" ] || fail "SIG$1: exit status $STATUS, expected $2"
  [ -s "$TMP/out" ] || fail "SIG$1: the output is lost"
  grep -qv '^7$' "$TMP/out" && fail "SIG$1: a broken line: $(grep -v '^7$' "$TMP/out" | head -3)"
  [ "$(tail -c 1 "$TMP/out" | od -An -c | tr -d ' ')" = '\n' ] || fail "SIG$1: the last line is cut"
  [ -s "$TMP/err" ] && fail "SIG$1: standard error says $(cat "$TMP/err")"
  rm -f "$TMP/piped"
  { "$CLI" -q forever & echo $! >"$TMP/pid"; wait; } | cat >"$TMP/piped" &
  wait_output "$TMP/piped"
  kill -s "$1" "$(cat "$TMP/pid")"
  wait
  [ "$(cat "$TMP/piped")" = 1 ] || fail "SIG$1 into a pipe: '$(cat "$TMP/piped")'"
done
# ... also while it waits for input.
{ echo 'print 5'; exec sleep 30; } >"$TMP/fifo" &
WRITER=$!
rm -f "$TMP/out"
"$CLI" <"$TMP/fifo" >"$TMP/out" &
PID=$!
wait_output "$TMP/out"
kill "$PID"
wait "$PID"
STATUS=$?
kill "$WRITER" 2>/dev/null
[ "$STATUS" = 143 ] || fail "SIGTERM while waiting for input: status $STATUS"
[ "$(cat "$TMP/out")" = 5 ] || fail "SIGTERM while waiting for input: '$(cat "$TMP/out")'"

exit $FAILED
