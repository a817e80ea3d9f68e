#!/usr/bin/env bash
# Starts the program (`make run`). On a machine without a display it runs on a
# virtual display (Xvfb) inside a session bus of its own: the bus, and what
# the desktop libraries start on it (the accessibility bus, the keyring), end
# with the program instead of outliving it and its display.
#   run.sh <path to vantel> [arguments...]
set -euo pipefail
program=${1:?usage: $0 <path to vantel> [arguments...]}
shift

# Seconds the virtual display may take to start before we give up on it.
display_wait=${VANTEL_DISPLAY_WAIT:-60}

dir="" xvfb=""
stop_display() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  [ -z "$dir" ] || rm -rf "$dir"
}

# Inside the session bus: the display, then the program; the display ends with
# the program, and the program's exit code is this script's.
on_virtual_display() {
  local fifo auth cookie n code
  dir=$(mktemp -d "${TMPDIR:-/tmp}/vantel-display-XXXXXX")
  fifo="$dir/display" auth="$dir/Xauthority"
  trap 'stop_display' EXIT
  # Only clients holding the cookie may use the display, as with xvfb-run. The
  # server takes every entry of the file; clients look theirs up by number.
  cookie=$(mcookie)
  touch "$auth" && chmod 600 "$auth"
  xauth -q -f "$auth" add :0 . "$cookie"
  mkfifo "$fifo"
  # -displayfd: the server picks a free number and writes it once it takes
  # clients, so no two starts race for a number and nothing waits on a signal.
  # -noreset: the program's helpers connect and leave while it starts; the
  # server must not start over under it when the last of them leaves.
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset -auth "$auth" 3>"$fifo" 2>"$dir/xvfb.log" &
  xvfb=$!
  n=""
  read -r -t "$display_wait" n <"$fifo" || n=""
  if [ -z "$n" ]; then
    echo "The virtual display (Xvfb) did not start within ${display_wait} s:" >&2
    cat "$dir/xvfb.log" >&2
    exit 1
  fi
  xauth -q -f "$auth" add ":$n" . "$cookie"
  set +e
  DISPLAY=":$n" XAUTHORITY="$auth" "$program" "$@"
  code=$?
  set -e
  exit "$code"
}

if [ "${1:-}" = "--on-virtual-display" ] && [ -n "${VANTEL_RUN_INNER:-}" ]; then
  shift
  unset VANTEL_RUN_INNER
  on_virtual_display "$@"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Vantel on a virtual display (Xvfb) with a session bus of its own."
  VANTEL_RUN_INNER=1 exec dbus-run-session -- bash "$0" "$program" --on-virtual-display "$@"
fi
exec "$program" "$@"
