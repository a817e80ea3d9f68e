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
# Pixels of the region $1 for which the expression $2 (of r, g and b, each 0 to 1) holds.
# Counted by awk over the raw bytes: ImageMagick's -fx interprets its expression per
# pixel and took longer than any bounded wait on a loaded machine.
count() {
  local n
  n=$(timeout 60 convert "$shot" -crop "$1" +repage -depth 8 rgb:- 2>/dev/null | od -An -v -tu1 -w3 |
    awk "function abs(x) { return x < 0 ? -x : x } { r = \$1 / 255; g = \$2 / 255; b = \$3 / 255; if ($2) n++ } END { print n + 0 }")
  echo "${n:-0}"
}
