#!/usr/bin/env bash
# A second start hands its link to the running copy and ends with 0,
# before it has a window, a tray icon or a backend; the running copy passes
# the link to its page and brings window main back.
source "$(dirname "$0")/lib.sh"

start_display
prepare_bridge_shell
start_shell first
wait_for_main
wait_for_text "$WORK/first.out" "Vantel data directory: " 30
wait_for_backends 1

# Closing main only hides it.
"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no
running "$first_PID" || fail "closing main ended the program"

started=$(now_ms)
set +e
timeout 30 "$WORK/bin/vantel" "VANTEL://install?bundle=abc" >"$WORK/second.out" 2>"$WORK/second.err"
code=$?
set -e
elapsed=$(($(now_ms) - started))
[ "$code" -eq 0 ] || fail "the second start ended with $code"
# How fast is for bench/handover_bench; here it only must not hang.
grep -q "Vantel data directory" "$WORK/second.out" && fail "the second start ran its setup"

wait_for_text "$WORK/first.out" '[bridge] event deep-link://new-url ["vantel://install?bundle=abc"]' 30
wait_mapped "$MAIN_ID" yes
running "$first_PID" || fail "the first copy has ended"
[ "$(backend_count)" -eq 1 ] || fail "the second start started a backend of its own"
[ "$(main_windows | wc -l)" -eq 1 ] || fail "there is more than one window main"

# Arguments that are not one vantel link bring main back without an event.
"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no
timeout 30 "$WORK/bin/vantel" "https://example.com/" "extra" || fail "a start with other arguments did not end with 0"
wait_mapped "$MAIN_ID" yes
sleep 0.3
[ "$(grep -c 'deep-link://new-url' "$WORK/first.out")" -eq 1 ] || fail "other arguments gave an event"

echo "second start ended with 0 in ${elapsed} ms; the first copy got the link and showed main"
