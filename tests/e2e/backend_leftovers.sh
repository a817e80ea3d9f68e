#!/usr/bin/env bash
# A backend that ends while a process it started still holds its output is
# seen to end at once and restarted; what it started is ended before the
# restart, and the shell's own end (SIGTERM) ends the running backend's group.
source "$(dirname "$0")/lib.sh"

start_display
prepare_shell
fake_backend '
runs=$(wc -l <"'"$WORK"'/backend.pids")
sleep 300 &
echo $! >>"'"$WORK"'/left.pids"
echo "run $runs" >&2
[ "$runs" -lt 2 ] && exit 1
exec sleep 300'
start_shell shell

wait_for_text "$WORK/shell.err" "[sidecar] terminated: code: 1, signal: none" "$START_WAIT"
wait_for_text "$WORK/shell.err" "[sidecar] crashed, attempt 1/3 — restarting in 1s" 30
wait_for_text "$WORK/shell.err" "[backend] run 2" 30
first_left=$(head -1 "$WORK/left.pids")
has_ended "$first_left" || fail "process $first_left of the ended backend still runs"

second_left=$(sed -n 2p "$WORK/left.pids")
backend=$(sed -n 2p "$WORK/backend.pids")
running "$second_left" || fail "the running backend's process is not there"
kill -TERM "$shell_PID"
for pid in "$backend" "$second_left"; do
  wait_for_end "$pid" 30 || fail "process $pid outlived the shell"
done
echo "the backend's end was seen with its process still holding the pipes; its group ended before the restart and with the shell"
