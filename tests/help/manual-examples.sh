#!/bin/bash
# Runs the EXAMPLES of nomira-cli(1) as a reader would type them at a terminal and compares
# what the terminal shows (standard output and error) with the lines the page prints under
# each command.
# Usage: manual-examples.sh NOMIRA_CLI SOURCE_DIR
set -u
cli=$1
src=$2
page=$src/resources/nomira-cli.1.in
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
ln -s "$cli" "$work/bin/nomira-cli"
export PATH="$work/bin:$PATH"

# The lines between .nf and .fi of the EXAMPLES section, troff escapes undone; the
# installed example folder is the source tree's.
sed -n '/^\.SH EXAMPLES/,/^\.SH /p' "$page" | sed -n '/^\.nf/,/^\.fi/p' | sed '1d;$d' |
  sed -e 's/\\-/-/g' -e 's/\\e/\\/g' \
      -e "s#/usr/share/doc/nomira-cli/examples#$src/examples#g" > "$work/examples"

cwd=$work
failures=0
commands=0
command=
expected=

check() {
  [ -n "$command" ] || return 0
  commands=$((commands + 1))
  # Both streams, as a terminal shows them (results, and the result a script reports).
  actual=$(cd "$cwd" && bash -c "$command; pwd >&3" 3>"$work/pwd" 2>&1)
  cwd=$(cat "$work/pwd")
  if [ "$actual" != "$expected" ]; then
    echo "FAIL: \$ $command"
    echo "  the page says:"; printf '%s\n' "$expected" | sed 's/^/    /'
    echo "  it printed:";    printf '%s\n' "$actual" | sed 's/^/    /'
    failures=$((failures + 1))
  fi
}

while IFS= read -r line; do
  case $line in
    '$ '*)
      check
      command=${line#\$ }
      expected=
      ;;
    *)
      expected=${expected:+$expected$'\n'}$line
      ;;
  esac
done < "$work/examples"
check

if [ "$commands" -eq 0 ]; then
  echo "FAIL: no example found in $page"
  exit 1
fi
echo "$commands examples, $failures failed"
[ "$failures" -eq 0 ]
