#!/usr/bin/env bash
# The tray icon as a StatusNotifierItem on a private session bus, seen by a
# tray host written for the test: the tooltip, a left click (Activate) that
# brings back the hidden window main, the exported menu and its "Quit". When
# the host goes away the XEmbed icon stands in; when one comes back the item
# registers again.
SNI_HOST=${4:?usage: $0 <vantel> <x_close> <x_tray> <sni_host>}
source "$(dirname "$0")/lib.sh"

start_display
start_tray
prepare_bridge_shell

# A session bus of this test's own.
mkfifo "$WORK/bus"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/bus" 2>"$WORK/dbus.err" &
PIDS+=($!)
read -r -t 30 address <"$WORK/bus" || fail "no session bus"
export DBUS_SESSION_BUS_ADDRESS=$address

# start_host N: a host whose commands come from fd 4N... through the fifo host-N.in.
start_host() {
  mkfifo "$WORK/host-$1.in"
  "$SNI_HOST" <"$WORK/host-$1.in" >"$WORK/host-$1.log" 2>&1 &
  HOST_PID=$!
  PIDS+=($HOST_PID)
  exec 4>"$WORK/host-$1.in"
  wait_for_text "$WORK/host-$1.log" "ready" 30
}
ask() { echo "$1" >&4; }

start_host 1
start_shell first
wait_for_main
wait_for_backends 1
backend=$(head -1 "$WORK/backend.pids")
wait_for_text "$WORK/host-1.log" "registered org.kde.StatusNotifierItem-$first_PID-" "$START_WAIT"

ask tooltip
wait_for_text "$WORK/host-1.log" "tooltip Vantel" 30
wait_for_text "$WORK/host-1.log" "item vantel-main Vantel /MenuBar activatable" 30
wait_for_text "$WORK/host-1.log" "icons " 30
grep -q "^icons [1-9]" "$WORK/host-1.log" || fail "the item has no icon"
# A host took the item, so no XEmbed icon docks.
sleep 0.5
grep -q docked "$WORK/tray.log" && fail "an XEmbed icon docked although a host shows the item"

# A left click on the item of the hidden window brings main back.
"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no
ask activate
wait_for_text "$WORK/host-1.log" "activated" 30
wait_mapped "$MAIN_ID" yes

ask menu
wait_for_text "$WORK/host-1.log" "menu Show Vantel|-|Quit" 30
"$X_CLOSE" "$MAIN_ID"
wait_mapped "$MAIN_ID" no
ask "click Show Vantel"
wait_mapped "$MAIN_ID" yes

# The host goes away: the XEmbed icon stands in. A new host takes the item again.
exec 4>&-
kill "$HOST_PID"
wait_for_text "$WORK/tray.log" "docked" 30
start_host 2
wait_for_text "$WORK/host-2.log" "registered org.kde.StatusNotifierItem-$first_PID-" 20

# Quit answers the host's call before the program ends.
ask "busy-click Quit"
quit_answered() { grep -qE "clicked Quit|error Event" "$WORK/host-2.log"; }
eventually 30 quit_answered || true
grep -q "error Event" "$WORK/host-2.log" && fail "Quit ended the program before it answered the host: $(grep 'error Event' "$WORK/host-2.log")"
wait_for_text "$WORK/host-2.log" "clicked Quit" 1
wait_for_end "$first_PID" 30 || fail "the shell is still running after Quit"
set +e
wait "$first_PID"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the shell ended with $code"
wait_for_end "$backend" 30 || fail "the backend $backend is still running"
echo "the host read the tooltip, brought main back with Activate and quit through the exported menu"
