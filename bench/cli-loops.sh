#!/usr/bin/env bash
# Commands per second of nomira-cli on a counting loop (label, assignment, IF, goto),
# next to the same loop in `bc -l` and in python3.
#   bench/cli-loops.sh [NOMIRA_CLI]     (default: build/bin/nomira-cli)
#   ITERATIONS=N bench/cli-loops.sh     (default: 1000000)
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
CLI=${1:-$ROOT/build/bin/nomira-cli}
N=${ITERATIONS:-1000000}

CLI=$(cd "$(dirname "$CLI")" 2>/dev/null && pwd)/$(basename "$CLI") || true
[ -x "$CLI" ] || { echo "nomira-cli not found at $CLI (build it first)" >&2; exit 2; }
# The peers come with the benchmark packages.
if ! command -v bc >/dev/null || ! command -v python3 >/dev/null; then
  "$ROOT/tools/install-deps" --bench
fi
command -v bc >/dev/null || { echo "bc is missing" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is missing" >&2; exit 2; }

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

cat >"$TMP/loop.nomira.txt" <<SCRIPT
n:=0
label 1
n:=n+1
if n<$N
goto 1
endif
SCRIPT
# n:=0 and the label once; then n:=n+1, if and goto per pass, the last pass without goto.
COMMANDS=$((3 * N + 1))

cat >"$TMP/loop.bc" <<BC
n = 0
while (1) {
  n = n + 1
  if (n >= $N) break
}
n
quit
BC

cat >"$TMP/loop.py" <<PY
n = 0
while True:
    n = n + 1
    if not n < $N:
        break
print(n)
PY

now() { date +%s%N; }
seconds() { awk -v ns="$1" 'BEGIN { printf "%.3f", ns / 1e9 }'; }

T0=$(now)
OUT=$(cd "$TMP" && "$CLI" --seed 1 loop)
T1=$(now)
[ "$(printf '%s\n' "$OUT" | tail -n 1)" = "$N" ] || { echo "nomira-cli: unexpected output: $OUT" >&2; exit 1; }
BC_OUT=$(bc -l "$TMP/loop.bc")
T2=$(now)
[ "$BC_OUT" = "$N" ] || { echo "bc: unexpected output: $BC_OUT" >&2; exit 1; }
PY_OUT=$(python3 "$TMP/loop.py")
T3=$(now)
[ "$PY_OUT" = "$N" ] || { echo "python3: unexpected output: $PY_OUT" >&2; exit 1; }

NOMIRA_NS=$((T1 - T0))
BC_NS=$((T2 - T1))
PY_NS=$((T3 - T2))

echo "counting loop, $N passes ($COMMANDS nomira commands)"
printf '  %-12s %8s s  %12s commands/s\n' "nomira-cli" "$(seconds $NOMIRA_NS)" \
  "$(awk -v c=$COMMANDS -v ns=$NOMIRA_NS 'BEGIN { printf "%.0f", c / (ns / 1e9) }')"
printf '  %-12s %8s s\n' "bc -l" "$(seconds $BC_NS)"
printf '  %-12s %8s s\n' "python3" "$(seconds $PY_NS)"
awk -v n=$NOMIRA_NS -v b=$BC_NS -v p=$PY_NS 'BEGIN {
  printf "  time ratio nomira-cli / bc -l:   %.2f\n", n / b
  printf "  time ratio nomira-cli / python3: %.2f\n", n / p
}'
