#!/usr/bin/env bash
# The real shell under Xvfb: window "main" shows the UI, the backend gets its
# environment and its lines reach the console prefixed.
source "$(dirname "$0")/lib.sh"

start_display
prepare_shell
fake_backend '
echo "env DATA_DIR=$DATA_DIR PORT=$PORT HTTPS_PORT=$HTTPS_PORT"
echo "warming up" >&2
printf "ready\r\n"
exec sleep 120'

# Values the shell must replace, not pass on.
export DATA_DIR=/wrong PORT=1 HTTPS_PORT=2
start_shell shell

wait_for_text "$WORK/shell.out" "[backend] ready" "$START_WAIT"
out=$(cat "$WORK/shell.out")
[[ $out == *"Vantel data directory: $XDG_DATA_HOME/com.vantel.app"* ]] || fail "data directory line missing"
[[ $out == *"[backend] env DATA_DIR=$XDG_DATA_HOME/com.vantel.app PORT=5000 HTTPS_PORT=5443"* ]] ||
  fail "the backend did not get the shell's environment"
grep -q $'^\[backend\] ready\r$' "$WORK/shell.out" || fail "the ready line lost its CR LF"
wait_for_text "$WORK/shell.err" "[backend] warming up" 30

# The window: title, inner size and minimum size as the X server sees them.
wait_for_main_window
id=$(awk '{print $1}' <<<"$main" | head -1)
xprop -id "$id" WM_NORMAL_HINTS | grep -q "minimum size: 800 by 600" || fail "minimum size is not 800 x 600"
# The icon and the tray follow once the window is on screen.
# Without a window manager GTK hands the icon over as a pixmap in WM_HINTS.
has_icon() { xprop -id "$id" WM_HINTS | grep -q "bitmap id # to use for icon"; }
eventually 30 has_icon || fail "the window has no icon"
# With no tray host on the display, the indicator falls back to a status icon
# window of its own id.
has_tray_icon() { xwininfo -root -tree | grep -q '("vantel-main" "vantel-main")'; }
eventually 30 has_tray_icon || fail "no tray icon vantel-main"

# The page has loaded and its script has drawn the UI: the window is no
# longer one flat colour.
shot="$WORK/window.png"
colours=0
drawn() {
  timeout 20 import -window root -crop 1280x800+0+0 "$shot" 2>/dev/null || true
  colours=$(timeout 20 convert "$shot" -format %k info: 2>/dev/null || echo 0)
  [ "$colours" -gt 16 ]
}
eventually "$START_WAIT" drawn || true
[ -n "$ARTIFACTS" ] && cp "$shot" "$ARTIFACTS/window_shows_ui.png"
[ "$colours" -gt 16 ] || fail "the window looks blank ($colours colours)"

running "$shell_PID" || fail "the shell has ended"
[ ! -e "$XDG_DATA_HOME/com.vantel.app" ] || fail "the shell created the data folder; the backend owns it"
echo "window shows the UI ($colours colours); backend environment and lines as expected"
