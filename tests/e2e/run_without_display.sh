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
wait_for_text "$WORK/run.out" "Vantel data directory: " 120

# The program is the backend's parent; its bus is in its environment.
for _ in $(seq 100); do [ "$(backend_count)" -ge 1 ] && break; sleep 0.1; done
backend=$(head -1 "$WORK/backend.pids")
backend_started=$(started_at "$backend")
shell=$(awk '/^PPid:/ {print $2}' "/proc/$backend/status")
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
# Give the libraries time to start what they start on the bus (GTK's
# accessibility bridge starts the accessibility bus).
for _ in $(seq 100); do
  on_bus | grep -q at-spi && break
  sleep 0.1
done
echo "on the bus while the program runs:"
on_bus | sed 's/^/  /'
daemon=$(pgrep -P "$run_pid" -x dbus-daemon || true)
[ -n "$daemon" ] || fail "no session bus of its own around the program"

kill "$shell"
for _ in $(seq 300); do kill -0 "$run_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$run_pid" 2>/dev/null && fail "make run's session did not end with the program"
kill_if_same "$backend" "$backend_started"
for _ in $(seq 50); do kill -0 "$daemon" 2>/dev/null || break; sleep 0.1; done
kill -0 "$daemon" 2>/dev/null && fail "the session bus $daemon outlived the program"
left=""
for _ in $(seq 100); do
  left=$(on_bus)
  [ -z "$left" ] && break
  sleep 0.1
done
[ -z "$left" ] || fail "left on the program's bus after it ended: $left"
echo "the program's own session bus ended with it, and nothing it started on the bus outlived it"
