#!/usr/bin/env bash
# nomira-cli where its output cannot be written, and as the interpreter of a "#!" script.
#   streams.sh CLI
set -u
CLI=$1
TMP=$(mktemp -d) || exit 2
trap 'rm -rf "$TMP"' EXIT
FAILED=0
fail() {
  echo "FAIL: $*"
  FAILED=1
}

# 1. Write errors: a full disk and a closed standard output give a message and status 1,
#    also for a script that would write forever.
printf 'label 1\nprint 1\ngoto 1\n' >"$TMP/forever.nomira.txt"
while IFS='|' read -r WHAT ARGS REDIRECT; do
  # shellcheck disable=SC2086
  eval "timeout 20 \"\$CLI\" $ARGS $REDIRECT" 2>"$TMP/err" </dev/null
  STATUS=$?
  [ "$STATUS" = 1 ] || fail "$WHAT: exit status $STATUS, expected 1"
  grep -q '^nomira-cli: write error: ' "$TMP/err" || fail "$WHAT: no write error on stderr: $(cat "$TMP/err")"
done <<'CASES'
full disk|-e 1+1|>/dev/full
closed descriptor|-e 1+1|>&-
endless script, full disk|-q "$TMP/forever.nomira.txt"|>/dev/full
CASES

# 2. Results and messages keep their order when both streams go to one file.
"$CLI" --seed 1 -e 1+1 -e 1/0 -e 2+2 >"$TMP/both" 2>&1
printf '2\nmath error in 1/0\n4\n' | cmp -s - "$TMP/both" || fail "shared file: $(cat "$TMP/both")"

# 3. An executable script that starts with "#!/usr/bin/env nomira-cli" runs from PATH;
#    its arguments reach nomira-cli, its standard input answers "input".
mkdir "$TMP/bin"
ln -s "$CLI" "$TMP/bin/nomira-cli"
printf '#!/usr/bin/env nomira-cli\ninput r\nprint r*r\n' >"$TMP/bin/square"
chmod +x "$TMP/bin/square"
OUT=$(cd "$TMP" && echo 12 | PATH="$TMP/bin:$PATH" square 2>/dev/null)
[ "$OUT" = 144 ] || fail "#! script: printed '$OUT', expected 144"

exit $FAILED
