#!/usr/bin/env bash
# The XEmbed tray icon, where no StatusNotifierWatcher runs: a left click
# brings main back, and "Quit" ends the shell with exit code 0 and no backend
# is left behind.
source "$(dirname "$0")/lib.sh"

start_display
start_tray
prepare_bridge_shell
start_shell first
wait_for_main
wait_for_backends 1
backend=$(head -1 "$WORK/backend.pids")
running "$backend" || fail "no backend running"

# The icon docks in the test tray as a window of its own.
wait_for_text "$WORK/tray.log" "docked" 30
"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no
wait_for_xembed_icon
# A left click brings main back (and opens the menu, which Escape closes).
xdotool mousemove --window "$ICON_ID" 8 8 click 1
wait_mapped "$MAIN_ID" yes
wait_for_menu yes
xdotool key Escape
wait_for_menu no
"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no
xdotool mousemove --window "$ICON_ID" 8 8 click 3
wait_for_menu yes
# The menu: "Show Vantel", a separator, "Quit": Up from nothing selects the last item.
# The menu reads its keys in the order they come, so Return follows Up's choice.
xdotool key Up
xdotool key Return

wait_for_end "$first_PID" 30 || fail "the shell is still running after Quit"
set +e
wait "$first_PID"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the shell ended with $code"
wait_for_end "$backend" 30 || fail "the backend $backend is still running"
echo "Quit ended the shell with 0 and the backend with it"
