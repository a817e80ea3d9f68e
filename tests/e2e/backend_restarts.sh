#!/usr/bin/env bash
# A backend that keeps ending is restarted after 1 s and 2 s, then given up;
# the shell itself keeps running.
source "$(dirname "$0")/lib.sh"

start_display
prepare_shell
fake_backend '
echo "starting" >&2
exit 1'
start_shell shell

wait_for_text "$WORK/shell.err" "[sidecar] crashed, attempt 1/3 — restarting in 1s" "$START_WAIT"
wait_for_text "$WORK/shell.err" "[sidecar] crashed, attempt 2/3 — restarting in 2s" 30
wait_for_text "$WORK/shell.err" "[sidecar] all 3 restart attempts exhausted, giving up" 30
starts=$(grep -c '^\[backend\] starting$' "$WORK/shell.err")
[ "$starts" -eq 3 ] || fail "the backend ran $starts times, not 3"
grep -qF "[sidecar] terminated: code: 1, signal: none" "$WORK/shell.err" || fail "no termination line"
sleep 0.5
running "$shell_PID" || fail "the shell ended after giving up on the backend"
echo "backend restarted twice, then given up"
