#!/usr/bin/env bash
# Started with no standard output or error at all (closed, not redirected),
# the shell still shows window "main" and runs the backend; its console lines
# are lost without harm instead of landing in a file or socket it opened.
source "$(dirname "$0")/lib.sh"

start_display
prepare_shell
fake_backend '
echo "backend line"; echo "backend error line" >&2
touch "$0.started"
exec sleep 120'

"$WORK/bin/vantel" >&- 2>&- &
shell_PID=$!
PIDS+=($shell_PID)

eventually "$START_WAIT" test -e "$WORK/bin/vantel-backend.started" || fail "the backend was not started"
wait_for_main_window
sleep 0.5
running "$shell_PID" || fail "the shell has ended"
echo "closed console: window main shown, backend running"
