#!/usr/bin/env bash
# Starts the program (`make run`). On a machine without a display it runs on a
# virtual display (Xvfb) inside a session bus of its own: the bus, and what
# the desktop libraries start on it (the accessibility bus, the keyring), end
# with the program instead of outliving it and its display.
#   run.sh <path to vantel> [arguments...]
set -euo pipefail
program=${1:?usage: $0 <path to vantel> [arguments...]}
shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Vantel on a virtual display (Xvfb) with a session bus of its own."
  exec dbus-run-session -- xvfb-run -a -s "-screen 0 1920x1080x24" "$program" "$@"
fi
exec "$program" "$@"
