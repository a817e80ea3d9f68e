# The bridge's end-to-end scripts: the shared fixture plus a tray host and
# window checks. Arguments: the shell, x_close and x_tray.
SHELL_BIN=${1:?usage: $0 <path to vantel> <path to x_close> <path to x_tray>}
X_CLOSE=${2:?usage: $0 <path to vantel> <path to x_close> <path to x_tray>}
X_TRAY=${3:-}
E2E_NAME=e2e-bridge
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/common.sh"

# A tray host on the display, so the tray icon can be clicked. Under a full
# machine its first connection can be slow or refused; a host that ended
# without taking the tray is started again.
tray_ready_or_ended() { has_text "$WORK/tray.log" "tray ready" || has_ended "$1"; }
start_tray() {
  local attempt pid
  for attempt in 1 2 3; do
    "$X_TRAY" >"$WORK/tray.log" 2>&1 &
    pid=$!
    PIDS+=("$pid")
    eventually 30 tray_ready_or_ended "$pid" || true
    has_text "$WORK/tray.log" "tray ready" && return 0
    echo "tray host (attempt $attempt) did not start: $(cat "$WORK/tray.log" 2>/dev/null)" >&2
    kill_child "$pid"
  done
  fail "no \"tray ready\" in tray.log"
}

# The shell with a backend that records its pid and waits, and the bridge
# tracing the events that reach the page.
prepare_bridge_shell() {
  prepare_shell
  fake_backend 'exec sleep 300'
  export VANTEL_BRIDGE_TRACE=1
}

main_mapped() {
  MAIN_ID=$(main_windows | head -1)
  [ -n "$MAIN_ID" ] && is_mapped "$MAIN_ID"
}
# Waits for the first copy's window main to be shown after its start.
wait_for_main() { eventually "$START_WAIT" main_mapped || fail "window main did not appear"; }

is_mapped() { timeout 20 xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }

# Waits up to 30 s for the XEmbed tray icon to be mapped; its window id is left in $ICON_ID.
xembed_icon_mapped() {
  ICON_ID=$(xwininfo -root -tree | grep '("vantel-main" "vantel-main")' | awk '{print $1}' | head -1 || true)
  [ -n "$ICON_ID" ] && is_mapped "$ICON_ID"
}
wait_for_xembed_icon() { eventually 30 xembed_icon_mapped || fail "no tray icon to click"; }

mapped_as() { if is_mapped "$1"; then [ "$2" = yes ]; else [ "$2" = no ]; fi; }
wait_mapped() { eventually 30 mapped_as "$1" "$2" || fail "window $1: mapped should be $2"; }

# Whether a popup menu of the shell (the tray's) is shown: its keys go to it only then.
menu_shown() {
  local w
  for w in $(xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ {print $1}'); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU && is_mapped "$w" && return 0
  done
  return 1
}
menu_as() { if menu_shown; then [ "$1" = yes ]; else [ "$1" = no ]; fi; }
wait_for_menu() { eventually 30 menu_as "$1" || fail "the tray menu: shown should be $1"; }
