# Shared by these end-to-end scripts: a private X display, a scratch folder
# with a copy of the shell and a stand-in backend, and clean-up of everything
# started here.
set -euo pipefail

SHELL_BIN=${1:?usage: $0 <path to vantel> <path to x_close> <path to x_tray>}
X_CLOSE=${2:?usage: $0 <path to vantel> <path to x_close> <path to x_tray>}
X_TRAY=${3:-}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantel-e2e-bridge-XXXXXX")
PIDS=()

cleanup() {
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
  if [ -f "$WORK/backend.pids" ]; then
    while read -r pid; do kill "$pid" 2>/dev/null || true; done <"$WORK/backend.pids"
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$WORK"/*.out "$WORK"/*.err; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

start_display() {
  local fifo="$WORK/display"
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$fifo" 2>"$WORK/xvfb.log" &
  PIDS+=($!)
  local n
  read -r -t 20 n <"$fifo" || fail "Xvfb did not start"
  export DISPLAY=":$n"
}

# A tray host on the display, so the tray icon can be clicked.
start_tray() {
  "$X_TRAY" >"$WORK/tray.log" 2>&1 &
  PIDS+=($!)
  wait_for_text "$WORK/tray.log" "tray ready" 10
}

# The shell in a folder of its own with a backend that records its pid and
# waits; every copy started here shares one private runtime folder.
prepare_shell() {
  mkdir -p "$WORK/bin" "$WORK/home" "$WORK/data" "$WORK/run"
  chmod 700 "$WORK/run"
  cp "$SHELL_BIN" "$WORK/bin/vantel"
  { echo '#!/bin/sh'; echo "echo \$\$ >> '$WORK/backend.pids'"; echo 'exec sleep 300'; } >"$WORK/bin/vantel-backend"
  chmod +x "$WORK/bin/vantel-backend"
  export HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run" NO_AT_BRIDGE=1
  export VANTEL_BRIDGE_TRACE=1
  unset DBUS_SESSION_BUS_ADDRESS
}

# start_shell NAME [ARGS...]: starts a copy in the background as $NAME_PID.
start_shell() {
  local name=$1
  shift
  "$WORK/bin/vantel" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  local pid=$!
  PIDS+=($pid)
  printf -v "${name}_PID" '%s' "$pid"
}

backend_count() { [ -f "$WORK/backend.pids" ] && wc -l <"$WORK/backend.pids" || echo 0; }

wait_for_text() {
  local file=$1 text=$2 seconds=$3
  for _ in $(seq $((seconds * 10))); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no \"$text\" in $(basename "$file") after ${seconds}s"
}

# Ids of the 1280x800 windows titled Vantel.
main_windows() { xwininfo -root -tree 2>/dev/null | grep '"Vantel": ("vantel" "Vantel")  1280x800+' | awk '{print $1}' || true; }

wait_for_main() {
  for _ in $(seq 300); do
    MAIN_ID=$(main_windows | head -1)
    [ -n "$MAIN_ID" ] && is_mapped "$MAIN_ID" && return 0
    sleep 0.1
  done
  fail "window main did not appear"
}

is_mapped() { xwininfo -id "$1" 2>/dev/null | grep -q "Map State: IsViewable"; }

wait_mapped() {
  local id=$1 want=$2
  for _ in $(seq 100); do
    if is_mapped "$id"; then [ "$want" = yes ] && return 0; else [ "$want" = no ] && return 0; fi
    sleep 0.1
  done
  fail "window $id: mapped should be $want"
}

# Milliseconds since the epoch.
now_ms() { date +%s%3N; }
