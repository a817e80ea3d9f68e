#!/usr/bin/env bash
# A session bus that lets the program connect and then never answers (as a
# bus daemon that has stopped): after a bounded wait the XEmbed tray icon
# stands in, and it works (a left click brings the hidden window main back).
source "$(dirname "$0")/lib.sh"

start_display
start_tray
prepare_bridge_shell

python3 "$(dirname "$0")/silent_bus.py" "$WORK/silent-bus" >"$WORK/silent-bus.log" 2>&1 &
PIDS+=($!)
wait_for_text "$WORK/silent-bus.log" "listening" 30
export DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/silent-bus"

start_shell first
# GTK itself asks the bus a few things while window main is made, each
# given up after GDBus's call time-out (25 s): the window comes late.
eventually 150 main_mapped || fail "window main did not appear"
# The tray is made right after it; the bus's own time-outs would dock the
# icon only half a minute later, if at all.
started=$(now_ms)
wait_for_text "$WORK/tray.log" "docked" 60
waited=$(($(now_ms) - started))
[ "$waited" -lt 15000 ] || fail "the XEmbed icon docked only $waited ms after window main showed"
echo "the XEmbed icon docked $waited ms after window main showed"

"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no
wait_for_xembed_icon
xdotool mousemove --window "$ICON_ID" 8 8 click 1
wait_mapped "$MAIN_ID" yes
running "$first_PID" || fail "the shell has ended"
echo "with a session bus that never answers, the XEmbed icon stood in and brought main back"
