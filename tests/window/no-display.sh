#!/usr/bin/env bash
# Without a display the window says in one line how to calculate in a terminal and ends
# with status 1, instead of aborting: with no display named, and with an X display that
# does not answer.
#   no-display.sh PATH/TO/nomira
set -u
nomira=$1
failed=0
check() {
  local what=$1 out status
  shift
  out=$(env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$@" "$nomira" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 1 ] || [ "$(printf '%s\n' "$out" | wc -l)" -ne 1 ] ||
     ! grep -q nomira-cli <<<"$out"; then
    echo "FAILED ($what): status $status, standard error:"
    printf '%s\n' "$out"
    failed=1
  fi
}
check "no display" -u DISPLAY
check "display that does not answer" DISPLAY=:9999
[ "$failed" = 0 ] && echo "PASSED"
exit "$failed"
