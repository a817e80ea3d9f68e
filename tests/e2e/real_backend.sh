# What the scripts that run the real shell with the real stand-in backend share; sourced
# first, in place of lib.sh.
#
# The shell starts its backend on the port the build fixed (5000), so such a script runs in
# a network namespace of its own where that port is free whatever else runs.
if [ -z "${VANTEL_IN_NETNS:-}" ] && unshare -rn true 2>/dev/null; then
  exec unshare -rn env VANTEL_IN_NETNS=1 bash -c 'ip link set lo up && exec bash "$0" "$@"' "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

# Starts the shell (its arguments given) with the built backend launcher beside it, and
# waits for the backend to listen and for window main.
start_shell_with_real_backend() {
  local launcher
  launcher="$(dirname "$SHELL_BIN")/vantel-backend"
  [ -x "$launcher" ] || fail "no backend launcher at $launcher"
  if [ -z "${VANTEL_IN_NETNS:-}" ] && (exec 3<>/dev/tcp/127.0.0.1/5000) 2>/dev/null; then
    fail "port 5000 is in use and no private network namespace could be made"
  fi
  start_display
  prepare_shell
  cp "$launcher" "$WORK/bin/vantel-backend"
  start_shell shell "$@"
  wait_for_text "$WORK/shell.out" "[backend] Vantel backend listening on http://127.0.0.1:" "$START_WAIT"
  wait_for_main_window
}

# Counts the pixels of a region of the screenshot $shot that pass an fx test.
count() { timeout 30 convert "$shot" -crop "$1" +repage -fx "$2 ? 1 : 0" -format '%[fx:round(mean*w*h)]' info: 2>/dev/null || echo 0; }
