#!/usr/bin/env bash
# Without vantel-backend beside it, the shell ends with 101 and says why.
source "$(dirname "$0")/lib.sh"

start_display
prepare_shell
start_shell shell
wait_for_end "$shell_PID" "$START_WAIT" || fail "the shell did not end"
set +e
wait "$shell_PID"
code=$?
set -e
[ "$code" -eq 101 ] || fail "exit code $code, not 101"
grep -q "^Failed to spawn backend sidecar: .*No such file or directory" "$WORK/shell.err" ||
  fail "no \"Failed to spawn backend sidecar\" line"
grep -qF "Vantel data directory: $XDG_DATA_HOME/com.vantel.app" "$WORK/shell.out" || fail "data directory line missing"
echo "missing backend: exit 101 with the spawn failure"
