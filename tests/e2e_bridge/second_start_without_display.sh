#!/usr/bin/env bash
# A second start without a display (a terminal with no DISPLAY, or the
# desktop's link handler before the display is known) still hands its link to
# the running copy and ends with 0.
source "$(dirname "$0")/lib.sh"

start_display
prepare_bridge_shell
start_shell first
wait_for_main
wait_for_text "$WORK/first.out" "Vantel data directory: " 30
"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no

set +e
env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$WORK/bin/vantel" "vantel://install?bundle=headless" \
  >"$WORK/second.out" 2>"$WORK/second.err"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the second start without a display ended with $code"
grep -q "cannot open display" "$WORK/second.err" && fail "the second start tried to open a display"

wait_for_text "$WORK/first.out" '[bridge] event deep-link://new-url ["vantel://install?bundle=headless"]' 30
wait_mapped "$MAIN_ID" yes
running "$first_PID" || fail "the first copy has ended"
[ "$(backend_count)" -eq 1 ] || fail "the second start started a backend"
echo "a second start without a display handed its link over and ended with 0"
