# What every end-to-end script shares: a scratch folder, a private X display,
# a copy of the shell in a folder of its own, and clean-up of everything
# started here. The sourcing script sets E2E_NAME and SHELL_BIN first.
set -eEuo pipefail

WORK=$(mktemp -d "${TMPDIR:-/tmp}/vantel-${E2E_NAME:-e2e}-XXXXXX")
PIDS=()
# What the script waits for at the moment, for the line that says it never came.
WAITING_FOR=""
# The command that ended the script under `set -e`, for the same line.
FAILED_AT=""
trap 'FAILED_AT="line $LINENO: $BASH_COMMAND"' ERR

# Milliseconds since the epoch, in REPLY: no subshell, as forks are slow on a full machine.
clock_ms() {
  REPLY=${EPOCHREALTIME/[.,]/}
  REPLY=$((REPLY / 1000))
}
now_ms() {
  clock_ms
  echo "$REPLY"
}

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

# The logs of everything started here, on standard error.
show_logs() {
  local f
  for f in "$WORK"/*.out "$WORK"/*.err "$WORK"/*.log; do
    [ -f "$f" ] && { echo "--- $f" >&2; cat "$f" >&2; }
  done
  return 0
}

# Whether a process has ended (gone, or a zombie not yet reaped: `kill -0` still reaches one).
has_ended() {
  local state
  state=$(field_of_stat "$1" 1)
  [ -z "$state" ] || [ "$state" = Z ]
}
running() { ! has_ended "$1"; }

cleanup() {
  local code=$? pid deadline
  trap - ERR USR1
  set +e
  [ -n "${WATCHDOG_PID:-}" ] && kill_child "$WATCHDOG_PID"
  # A script that `set -e` ended shows what ended it and the logs, as `fail` does.
  if [ "$code" -ne 0 ] && [ -z "${FAILED:-}" ]; then
    echo "FAIL: the script ended with code $code${FAILED_AT:+ at $FAILED_AT}" >&2
    show_logs
  fi
  for pid in "${PIDS[@]}"; do kill_child "$pid"; done
  if [ -f "$WORK/backend.starts" ]; then
    while read -r pid started; do kill_if_same "$pid" "$started"; done <"$WORK/backend.starts"
  fi
  # A stopped process takes its signal only once it runs again; one that still
  # has not ended after 10 s is killed, so the clean-up itself cannot hang.
  for pid in "${PIDS[@]}"; do [ "$(field_of_stat "$pid" 2)" = "$$" ] && kill -CONT "$pid" 2>/dev/null; done
  clock_ms
  deadline=$((REPLY + 10000))
  for pid in "${PIDS[@]}"; do
    while [ "$(field_of_stat "$pid" 2)" = "$$" ] && ! has_ended "$pid"; do
      clock_ms
      if [ "$REPLY" -ge "$deadline" ]; then
        kill -KILL "$pid" 2>/dev/null || true
        break
      fi
      sleep 0.1
    done
    wait "$pid" 2>/dev/null || true
  done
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
  FAILED=1
  echo "FAIL: $*" >&2
  show_logs
  exit 1
}

# The whole script ends within E2E_LIMIT seconds (below CTest's 300): past
# that, whatever it waits on is ended and it fails with the logs. Each wait
# has its own, shorter bound; this one holds where a command itself hangs.
E2E_LIMIT=${E2E_LIMIT:-270}
on_overrun() {
  fail "the script ran past its ${E2E_LIMIT} s${WAITING_FOR:+, waiting for $WAITING_FOR}${FAILED_AT:+ (last failed: $FAILED_AT)}"
}
trap on_overrun USR1
start_watchdog() {
  local script=$$
  (
    set +e
    trap - EXIT ERR USR1
    trap 'kill ${sleeper:-} 2>/dev/null; exit 0' TERM
    sleep "$E2E_LIMIT" &
    sleeper=$!
    wait "$sleeper" || exit 0
    kill -USR1 "$script" 2>/dev/null || exit 0
    # The trap runs once the command in the foreground ends: end the
    # script's other children (each still its child), so it does.
    for pid in $(cat "/proc/$script/task/$script/children" 2>/dev/null); do
      [ "$pid" = "$BASHPID" ] && continue
      [ "$(field_of_stat "$pid" 2)" = "$script" ] && kill "$pid" 2>/dev/null
    done
    exit 0
  ) &
  WATCHDOG_PID=$!
}
start_watchdog

# Starts Xvfb on a free display number and exports DISPLAY.
# The display counts as started once a client can open it: with many servers
# starting at once a number can be reported that a client then cannot reach, so
# a server that does not answer is replaced by a fresh one. -noreset: by default
# the server starts over when its last client leaves (here, the probe), and a
# client connecting then waits on that restart, which on a loaded machine can
# hang or fail to build the keyboard and end the server.
start_display() {
  local fifo="$WORK/display" n attempt pid deadline
  for attempt in 1 2 3; do
    rm -f "$fifo"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$fifo" 2>>"$WORK/xvfb.log" &
    pid=$!
    PIDS+=("$pid")
    n=""
    read -r -t 20 n <"$fifo" || n=""
    if [ -n "$n" ]; then
      # A client of a server that is still starting can itself hang: each try is bounded.
      clock_ms
      deadline=$((REPLY + 10000))
      while [ "$REPLY" -lt "$deadline" ] && ! has_ended "$pid"; do
        if timeout 5 xdpyinfo -display ":$n" >/dev/null 2>&1; then
          export DISPLAY=":$n"
          return 0
        fi
        sleep 0.2
        clock_ms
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
backends_started() { [ "$(backend_count)" -ge "$1" ]; }
# Seconds a copy of the shell may take to start on a full machine: its window
# and then its backend. Later steps get 30 s each.
START_WAIT=120

# Waits for `n` starts of the backend in all; it starts once window main is on screen.
wait_for_backends() { eventually "$START_WAIT" backends_started "$1" || fail "the backend started $(backend_count) times, not $1"; }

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

# Whether `command...` succeeds within `seconds`, trying every tenth of a
# second. The bound is time, not tries: on a full machine a try takes long.
eventually() {
  local seconds=$1 deadline
  shift
  WAITING_FOR="$*"
  clock_ms
  deadline=$((REPLY + seconds * 1000))
  while :; do
    if "$@"; then
      WAITING_FOR=""
      return 0
    fi
    clock_ms
    [ "$REPLY" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Waits up to `seconds` for `file` to contain the fixed text `text`.
has_text() { grep -qF -- "$2" "$1" 2>/dev/null; }
wait_for_text() {
  eventually "$3" has_text "$1" "$2" || fail "no \"$2\" in $(basename "$1") after ${3}s"
}

# Waits up to `seconds` for process `pid` to end.
wait_for_end() { eventually "$2" has_ended "$1"; }

# The xwininfo lines and the ids of the 1280x800 windows titled Vantel.
main_window_lines() { xwininfo -root -tree 2>/dev/null | grep '"Vantel": ("vantel" "Vantel")  1280x800+' || true; }
main_windows() { main_window_lines | awk '{print $1}'; }

# Waits up to `seconds` (30) for window main to exist; its xwininfo line is left in $main.
main_window_exists() {
  main=$(main_window_lines)
  [ -n "$main" ]
}
wait_for_main_window() {
  eventually "${1:-30}" main_window_exists || fail "no 1280x800 window titled Vantel: $(timeout 10 xwininfo -root -tree)"
}
