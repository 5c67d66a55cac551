#!/usr/bin/env bash
# nomira-cli on hostile input: typed lines of a mebibyte, a million nested parentheses and
# a million levels of every other nesting link,
# million-line scripts, a script of every byte value, a null byte, only carriage returns,
# a hundred thousand log lines and a hundred thousand typed lines. (An endless loop
# stopped by Ctrl-C is tests/cli/sigint.sh.)
#   cli-hostile.sh CLI          check the answers
#   cli-hostile.sh CLI --rss    also print each case's peak memory (needs /usr/bin/time)
set -u
# The ordinary stack, whatever the caller's shell allowed.
ulimit -s 8192 2>/dev/null
CLI=$(realpath "$1") || exit 2
RSS=${2:-}
TMP=$(mktemp -d) || exit 2
trap 'rm -rf "$TMP"' EXIT
cd "$TMP" || exit 2
FAILED=0
T=$'\t'

fail() {
  echo "FAIL: $*"
  FAILED=1
}

# repeat TEXT COUNT: TEXT written COUNT times, without line breaks.
repeat() {
  yes -- "$1" | head -n "$2" | tr -d '\n'
}

# run NAME STATUS ARGS... (standard input from NAME.in when it exists)
run() {
  local Name=$1 Want=$2 In=/dev/null Status
  shift 2
  [ -f "$Name.in" ] && In=$Name.in
  if [ "$RSS" = --rss ]; then
    /usr/bin/time -f '%M' -o "$Name.rss" "$CLI" "$@" <"$In" >"$Name.out" 2>"$Name.err"
    Status=$?
    printf '%-24s max RSS %7s KiB\n' "$Name" "$(tail -n 1 "$Name.rss")"
  else
    "$CLI" "$@" <"$In" >"$Name.out" 2>"$Name.err"
    Status=$?
  fi
  [ "$Status" = "$Want" ] || fail "$Name: exit status $Status, expected $Want; stderr: $(head -c 300 "$Name.err")"
}

# last NAME TEXT: the last line of NAME's output is TEXT.
last() {
  local Got
  Got=$(tail -n 1 "$1.out")
  [ "$Got" = "$2" ] || fail "$1: last line '${Got:0:200}', expected '${2:0:200}'"
}

# 1 MiB typed chain, and the same as an assignment.
{ printf '1'; repeat '+1' 524287; printf '\nx:=x+'; printf '1'; repeat '+1' 524287; printf '\n'; } >chain.in
run chain 0 --transcript --seed 1
last chain "green${T}524288"

# A million nested parentheses.
{ repeat '(' 1000000; printf '7'; repeat ')' 1000000; printf '\n'; } >nested.in
run nested 0 --transcript --seed 1
last nested "green${T}7"

# A million levels of each link a tree nests along, typed and in a script that evaluates
# the same tree three times, on the default 8 MiB stack.
# deep NAME OPEN INNER CLOSE VALUE
deep() {
  local Line
  Line=$(repeat "$2" 1000000; printf '%s' "$3"; repeat "$4" 1000000)
  printf '%s\n' "$Line" >"$1.in"
  run "$1" 0 --transcript --seed 1
  last "$1" "green${T}$5"
  printf 'i:=0\nlabel 1\nr:=%s\ni:=i+1\nif i<3 goto 1\nr\n' "$Line" >"$1-loop.nomira.txt"
  run "$1-loop" 0 --transcript --seed 1 "$1-loop"
  last "$1-loop" "maroon${T}$5"
}
deep deep-calls 'abs(' '-1' ')' 1
deep deep-signs '-(' '1' ')' 1
deep deep-sums '1+(' '1' ')' 1000001
deep deep-arguments 'or(0,' '1' ')' 1
deep deep-powers '1^(' '2' ')' 1

# A mebibyte of digits: an overflow, reported on standard error with its line; the session goes on,
# and the failed line sets the exit status.
{ repeat '9' 1048576; printf '\n2+2\n'; } >digits.in
run digits 1 --transcript --seed 1
last digits "green${T}4"
[ "$(cat digits.err)" = "<stdin>:1: Floating point overflow" ] || fail "digits: stderr $(head -c 300 digits.err)"

# Printing a mebibyte: the transcript shows the log's 251 characters, plain output all.
{ printf 'print "'; repeat 'a' 1048576; printf '"\n'; } >print.in
run print 0 --transcript --seed 1
last print "green${T}$(repeat a 251)"
cp print.in printall.in
run printall 0
[ "$(wc -c <printall.out)" = 1048577 ] || fail "printall: $(wc -c <printall.out) bytes, expected 1048577"

# A million-line script.
yes 'a:=a+1' | head -n 1000000 >million.nomira.txt
run million 0 --transcript --seed 1 million
last million "maroon${T}1000000"
# The same lines checked without running; then with a faulty last line, and with a
# literal beyond the double range on the last line (what was built is released first).
run million-check 0 --check million
if [ -s million-check.out ] || [ -s million-check.err ]; then
  fail "million-check: output $(head -c 300 million-check.out) $(head -c 300 million-check.err)"
fi
{ cat million.nomira.txt; printf 'else\n'; } >million-else.nomira.txt
run million-else 1 --check million-else
[ "$(cat million-else.err)" = "million-else.nomira.txt:1000001: compile error in line 1000001: ELSE without IF
else
^^^^ no if block is open for this else" ] ||
  fail "million-else: stderr $(head -c 300 million-else.err)"
{ cat million.nomira.txt; printf 'a:=a+'; repeat 9 400; printf '\n'; } >million-overflow.nomira.txt
run million-overflow 1 --check million-overflow
# The overflow is named with its line, and the literal is marked under it.
[ "$(head -n1 million-overflow.err)" = "nomira-cli: Floating point overflow" ] &&
  [ "$(sed -n 2p million-overflow.err | cut -c1-39)" = "million-overflow.nomira.txt:1000001: \"9" ] &&
  [ "$(sed -n 4p million-overflow.err)" = "     $(printf '^%.0s' $(seq 1 400))" ] ||
  fail "million-overflow: stderr $(head -c 300 million-overflow.err)"

# Every byte value but the null character: lines 1 and 2 are blank, line 3 is no statement.
printf "$(printf '\\%03o' $(seq 1 255))" >bytes.nomira.txt
run bytes 1 --transcript --seed 1 bytes
last bytes "maroon${T}compile error in line 3: invalid expression"

# A null byte is no text: the script does not run and its place is told; only carriage
# returns make blank lines.
printf 'print 1\n\000print 2\n' >nul.nomira.txt
run nul 1 --transcript --seed 1 nul
last nul "maroon${T}Welcome to Wexo's Calculator!"
[ "$(cat nul.err)" = "nul.nomira.txt:2: a null character ends the script here" ] ||
  fail "nul: stderr $(head -c 300 nul.err)"
repeat $'\r' 100000 >crs.nomira.txt
run crs 0 --transcript --seed 1 crs
last crs "maroon${T}compiling and executing script crs"

# A hundred thousand log lines from a script, and a hundred thousand typed lines.
printf 'i:=0\nlabel 1\ni:=i+1\nprint i\nif i<100000 goto 1\n' >loglines.nomira.txt
run loglines 0 --transcript --seed 1 loglines
last loglines "maroon${T}100000"
[ "$(wc -l <loglines.out)" = 100003 ] || fail "loglines: $(wc -l <loglines.out) lines, expected 100003"
yes 'x:=x+1' | head -n 100000 >typed.in
run typed 0 --transcript --seed 1
last typed "green${T}100000"
[ "$(wc -l <typed.out)" = 200001 ] || fail "typed: $(wc -l <typed.out) lines, expected 200001"

exit $FAILED
