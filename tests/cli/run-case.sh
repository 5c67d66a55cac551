#!/bin/sh
# Runs one end-to-end case of nomira-cli and compares what it printed and its exit status.
#   run-case.sh CLI CASES_DIR NAME VERSION
# In CASES_DIR, the case NAME consists of:
#   NAME.expected    standard output expected (@VERSION@ stands for the version)
#   NAME.in          standard input (default: empty)
#   NAME.nomira.txt  a script; the case then runs "--transcript --seed 1 NAME"
#   NAME.args        the arguments instead (default without a script: "--transcript --seed 1"),
#                    split as the shell splits them, so quotes keep spaces
#   NAME.status      the exit status expected (default 0)
#   NAME.stderr      standard error expected (default: nothing)
CLI=$1
CASES=$2
NAME=$3
VERSION=$4
cd "$CASES" || exit 2

if [ -f "$NAME.args" ]; then
  ARGS=$(cat "$NAME.args")
elif [ -f "$NAME.nomira.txt" ]; then
  ARGS="--transcript --seed 1 $NAME"
else
  ARGS="--transcript --seed 1"
fi
IN=/dev/null
[ -f "$NAME.in" ] && IN=$NAME.in
WANT_STATUS=0
[ -f "$NAME.status" ] && WANT_STATUS=$(cat "$NAME.status")

TMP=$(mktemp -d) || exit 2
trap 'rm -rf "$TMP"' EXIT
eval "set -- $ARGS"
"$CLI" "$@" <"$IN" >"$TMP/out" 2>"$TMP/err"
STATUS=$?

FAILED=0
sed "s/@VERSION@/$VERSION/g" "$NAME.expected" >"$TMP/expected"
if ! cmp -s "$TMP/expected" "$TMP/out"; then
  echo "standard output differs (- expected, + got):"
  diff -u "$TMP/expected" "$TMP/out" | tail -n +3
  FAILED=1
fi
if [ -f "$NAME.stderr" ]; then
  cp "$NAME.stderr" "$TMP/want-err"
else
  : >"$TMP/want-err"
fi
if ! cmp -s "$TMP/want-err" "$TMP/err"; then
  echo "standard error differs (- expected, + got):"
  diff -u "$TMP/want-err" "$TMP/err" | tail -n +3
  FAILED=1
fi
if [ "$STATUS" != "$WANT_STATUS" ]; then
  echo "exit status $STATUS, expected $WANT_STATUS"
  FAILED=1
fi
exit $FAILED
