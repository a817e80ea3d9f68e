# What every end-to-end script shares: a scratch folder, a private X display,
# a copy of the shell in a folder of its own, and clean-up of everything
# started here. The sourcing script sets E2E_NAME and SHELL_BIN first.
set -euo pipefail

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantel-${E2E_NAME:-e2e}-XXXXXX")
PIDS=()

# Process ids come round again quickly on a busy machine (pid_max may be 32768), so
# a process is only signalled while it is still the one started here: a child of
# this script, or one whose start time is the one written down when it started.
field_of_stat() {
  local n=$2 s
  s=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  s=${s##*) }
  set -- $s
  echo "${!n}"
}
started_at() { field_of_stat "$1" 20; }
kill_child() { [ "$(field_of_stat "$1" 2)" = "$$" ] && kill "$1" 2>/dev/null || true; }
kill_if_same() { [ -n "$2" ] && [ "$(started_at "$1")" = "$2" ] && kill "$1" 2>/dev/null || true; }

cleanup() {
  for pid in "${PIDS[@]}"; do kill_child "$pid"; done
  if [ -f "$WORK/backend.starts" ]; then
    while read -r pid started; do kill_if_same "$pid" "$started"; done <"$WORK/backend.starts"
  fi
  for pid in "${PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
  # The web view's own processes outlive the shell for a moment and may
  # still write into its data folder.
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    rm -rf "$WORK" 2>/dev/null && return 0
    sleep 0.3
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  for f in "$WORK"/*.out "$WORK"/*.err "$WORK"/*.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  exit 1
}

# Starts Xvfb on a free display number and exports DISPLAY.
# The display counts as started once a client can open it: with many servers
# starting at once a number can be reported that a client then cannot reach, so
# a server that does not answer is replaced by a fresh one. -noreset: by default
# the server starts over when its last client leaves (here, the probe), and a
# client connecting then waits on that restart, which on a loaded machine can
# hang or fail to build the keyboard and end the server.
start_display() {
  local fifo="$WORK/display" n attempt pid
  for attempt in 1 2 3; do
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" 2>>"$WORK/xvfb.log" &
    pid=$!
    PIDS+=("$pid")
    n=""
    read -r -t 20 n <"$fifo" || n=""
    if [ -n "$n" ]; then
      for _ in $(seq 50); do
        if xdpyinfo -display ":$n" >/dev/null 2>&1; then
          export DISPLAY=":$n"
          return 0
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.2
      done
    fi
    echo "display ${n:-?} (attempt $attempt) could not be opened; starting another" >&2
    kill "$pid" 2>/dev/null || true
  done
  fail "Xvfb did not start a display that can be opened"
}

# The shell copied into its own folder, so the backend beside it is ours;
# every copy started here shares one private runtime folder.
prepare_shell() {
  mkdir -p "$WORK/bin" "$WORK/home" "$WORK/data" "$WORK/run"
  chmod 700 "$WORK/run"
  cp "$SHELL_BIN" "$WORK/bin/vantel"
  export HOME="$WORK/home" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run" NO_AT_BRIDGE=1
  unset DBUS_SESSION_BUS_ADDRESS
}

# A stand-in backend script: records its pid, then runs `body`.
fake_backend() {
  {
    echo '#!/bin/sh'
    echo "echo \$\$ >> '$WORK/backend.pids'"
    echo "echo \"\$\$ \$(sed 's/.*) //' /proc/\$\$/stat | cut -d' ' -f20)\" >> '$WORK/backend.starts'"
    echo "$1"
  } >"$WORK/bin/vantel-backend"
  chmod +x "$WORK/bin/vantel-backend"
}

backend_count() { [ -f "$WORK/backend.pids" ] && wc -l <"$WORK/backend.pids" || echo 0; }

# start_shell NAME [ARGS...]: starts a copy in the background, output in
# NAME.out / NAME.err, its pid in ${NAME}_PID.
start_shell() {
  local name=$1
  shift
  "$WORK/bin/vantel" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
  local pid=$!
  PIDS+=($pid)
  printf -v "${name}_PID" '%s' "$pid"
}

# Waits up to `seconds` for `file` to contain the fixed text `text`.
wait_for_text() {
  local file=$1 text=$2 seconds=$3
  for _ in $(seq $((seconds * 10))); do
    grep -qF -- "$text" "$file" 2>/dev/null && return 0
    sleep 0.1
  done
  fail "no \"$text\" in $(basename "$file") after ${seconds}s"
}

# Whether `command...` succeeds within `seconds`, trying every tenth of a second.
eventually() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# The xwininfo lines and the ids of the 1280x800 windows titled Vantel.
main_window_lines() { xwininfo -root -tree 2>/dev/null | grep '"Vantel": ("vantel" "Vantel")  1280x800+' || true; }
main_windows() { main_window_lines | awk '{print $1}'; }

# Waits up to 10 s for window main to exist; its xwininfo line is left in $main.
wait_for_main_window() {
  main=""
  for _ in $(seq 100); do
    main=$(main_window_lines)
    [ -n "$main" ] && return 0
    sleep 0.1
  done
  fail "no 1280x800 window titled Vantel: $(xwininfo -root -tree)"
}
