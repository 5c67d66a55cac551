#!/usr/bin/env bash
# nomira-cli honest about the bytes it reads: a null character in a script or in piped
# lines, a standard input that cannot be read, a script that a byte-order mark opens,
# --check that runs nothing, and --help and --version that cannot be written.
#   bytes.sh CLI
set -u
CLI=$1
TMP=$(mktemp -d) || exit 2
trap 'rm -rf "$TMP"' EXIT
FAILED=0
fail() {
  echo "FAIL: $*"
  FAILED=1
}
# Runs nomira-cli with standard input from the file $IN; sets OUT, ERR and STATUS.
IN=/dev/null
run() {
  "$CLI" "$@" <"$IN" >"$TMP/out" 2>"$TMP/err"
  STATUS=$?
  OUT=$(cat "$TMP/out")
  ERR=$(cat "$TMP/err")
}
expect() {  # WHAT STATUS OUT ERR
  [ "$STATUS" = "$2" ] || fail "$1: exit status $STATUS, expected $2"
  [ "$OUT" = "$3" ] || fail "$1: standard output '$OUT', expected '$3'"
  [ "$ERR" = "$4" ] || fail "$1: standard error '$ERR', expected '$4'"
}

# 1. A null character in piped lines: the lines before it run, its line is named, 1.
printf 'print 1\nprint 2\0print 3\n' >"$TMP/in"
IN=$TMP/in run
expect "null inside line 2" 1 $'1\n2' '<stdin>:2: a null character ends the input here'
printf 'print 1\n\0print 3\n' >"$TMP/in"
IN=$TMP/in run
expect "null opening line 2" 1 1 '<stdin>:2: a null character ends the input here'
IN=/dev/null

# 2. ... and in a script, from a file or from standard input: nothing runs, --check fails.
cd "$TMP" || exit 2
printf 'x:=1\r\nprint x\0\nprint 3\n' >"$TMP/nul.nomira.txt"
run -q nul
expect "null in a script" 1 "" 'nul.nomira.txt:2: a null character ends the script here'
run --check nul
expect "--check of a script with a null" 1 "" 'nul.nomira.txt:2: a null character ends the script here'
IN=$TMP/nul.nomira.txt run --check -
expect "--check of a script with a null from standard input" 1 "" '<stdin>:2: a null character ends the script here'
IN=/dev/null

# 3. Standard input that cannot be read is told, with status 1, not taken as its end.
IN=$TMP run
expect "standard input a directory" 1 "" 'nomira-cli: cannot read standard input: Is a directory'
"$CLI" -e 1+1 - <&- >"$TMP/out" 2>"$TMP/err"
STATUS=$? OUT=$(cat "$TMP/out") ERR=$(cat "$TMP/err")
expect "closed standard input for a script" 1 2 'nomira-cli: cannot read standard input: Bad file descriptor'

# 4. A UTF-8 byte-order mark before the first line is skipped; a check notes it.
printf '\357\273\277x:=6*7\r\nprint x\r\n' >"$TMP/bom.nomira.txt"
run -q bom
expect "script with a byte-order mark" 0 42 ""
run --check bom
expect "--check of a script with a byte-order mark" 0 "" 'bom.nomira.txt:1: note: a UTF-8 byte-order mark opens the file; it is skipped'
run --transcript --seed 1 bom
expect "transcript of a script with a byte-order mark" 0 $'maroon\tWelcome to Wexo'"'"$'s Calculator!\nmaroon\tcompiling and executing script bom\ngreen\t42\nmaroon\t42' ""

# 5. --check runs nothing: an -e line beside it is a usage error.
run --check -e 'print 99' bom
[ "$STATUS" = 2 ] || fail "--check with -e: exit status $STATUS, expected 2"
[ -z "$OUT" ] || fail "--check with -e printed '$OUT'"
case $ERR in "nomira-cli: --check runs nothing: it takes no -e"*) ;; *) fail "--check with -e: '$ERR'" ;; esac

# 6. --help and --version tell a write error like every other output.
for ARG in --help --version -h; do
  "$CLI" $ARG >/dev/full 2>"$TMP/err"
  STATUS=$?
  [ "$STATUS" = 1 ] || fail "$ARG >/dev/full: exit status $STATUS, expected 1"
  [ "$(cat "$TMP/err")" = "nomira-cli: write error: No space left on device" ] || fail "$ARG >/dev/full: $(cat "$TMP/err")"
done

exit $FAILED
