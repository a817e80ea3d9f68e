#!/usr/bin/env bash
# `make run` on a machine without a display (scripts/run.sh): the program runs
# on a virtual display inside a session bus of its own, and once it ends no
# process is left on that bus: not the bus, not what the desktop libraries
# started on it (the accessibility bus, the keyring).
source "$(dirname "$0")/lib.sh"
RUN_SCRIPT=$(cd "$(dirname "$0")/../../scripts" && pwd)/run.sh

prepare_shell
fake_backend 'exec sleep 300'
unset DISPLAY WAYLAND_DISPLAY NO_AT_BRIDGE
bash "$RUN_SCRIPT" "$WORK/bin/vantel" >"$WORK/run.out" 2>&1 &
run_pid=$!
PIDS+=($run_pid)
# The whole chain starts first under a full machine: the bus, the display, the program.
wait_for_text "$WORK/run.out" "Vantel data directory: " "$START_WAIT"

# The program is the backend's parent; its bus is in its environment.
wait_for_backends 1
backend=$(head -1 "$WORK/backend.pids")
backend_started=$(started_at "$backend")
shell=$(field_of_stat "$backend" 2)
address=$(tr '\0' '\n' <"/proc/$shell/environ" | sed -n 's/^DBUS_SESSION_BUS_ADDRESS=//p')
[ -n "$address" ] || fail "the program has no session bus"

# Processes whose environment names that bus, but the backend: "pid command".
on_bus() {
  local f pid
  for f in $(grep -lszxF "DBUS_SESSION_BUS_ADDRESS=$address" /proc/[0-9]*/environ); do
    pid=${f#/proc/}
    pid=${pid%/environ}
    [ "$pid" = "$backend" ] || echo "$pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")"
  done
}
# GTK's accessibility bridge starts the accessibility bus on the program's bus:
# the one thing here that the desktop libraries start, so it must show.
accessibility_on_bus() { [[ $(on_bus) == *at-spi* ]]; }
eventually 60 accessibility_on_bus || fail "no accessibility bus on the program's bus: $(on_bus)"
echo "on the bus while the program runs:"
on_bus | sed 's/^/  /'
daemon=$(pgrep -P "$run_pid" -x dbus-daemon || true)
[ -n "$daemon" ] || fail "no session bus of its own around the program"

kill "$shell"
wait_for_end "$run_pid" 30 || fail "make run's session did not end with the program"
kill_if_same "$backend" "$backend_started"
wait_for_end "$daemon" 30 || fail "the session bus $daemon outlived the program"
nothing_on_bus() { [ -z "$(on_bus)" ]; }
eventually 30 nothing_on_bus || fail "left on the program's bus after it ended: $(on_bus)"
echo "the program's own session bus ended with it, and nothing it started on the bus outlived it"
