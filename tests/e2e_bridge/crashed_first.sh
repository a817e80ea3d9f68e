#!/usr/bin/env bash
# A first copy that crashed leaves its lock and socket behind; the next start
# still runs as the one copy, and later starts hand over to it.
source "$(dirname "$0")/lib.sh"

start_display
prepare_bridge_shell
start_shell first
wait_for_main
wait_for_backends 1
kill -KILL "$first_PID"
wait "$first_PID" 2>/dev/null || true
ls "$WORK/run" | grep -q sock || fail "expected the crashed copy's socket to be left behind"

start_shell next
wait_for_text "$WORK/next.out" "Vantel data directory: " "$START_WAIT"
wait_for_backends 2
sleep 1
running "$next_PID" || fail "the start after the crash has ended"

timeout 30 "$WORK/bin/vantel" "vantel://install?bundle=abc" || fail "a later start did not hand over"
wait_for_text "$WORK/next.out" '[bridge] event deep-link://new-url ["vantel://install?bundle=abc"]' 30
echo "a crashed first copy did not block the next start"
