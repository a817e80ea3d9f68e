#!/usr/bin/env bash
# Later starts against a running copy: a link and a working folder that hold
# "|" arrive whole; a running copy that is stopped makes a later start give
# up after a few seconds with a line that says so and a non-zero exit, and
# such a start never takes effect once the copy resumes.
source "$(dirname "$0")/lib.sh"

start_display
prepare_shell
fake_backend 'exec sleep 300'
export VANTEL_BRIDGE_TRACE=1
start_shell first
wait_for_main_window "$START_WAIT"
wait_for_text "$WORK/first.out" "Vantel data directory: " 30
# The backend follows once the window is on screen: the copy is fully up once it runs.
wait_for_backends 1

odd="$WORK/one|two three"
mkdir -p "$odd"
set +e
(cd "$odd" && timeout 20 "$WORK/bin/vantel" "vantel://install?bundle=a|b") >"$WORK/second.out" 2>"$WORK/second.err"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the start from a folder with | ended with $code"
wait_for_text "$WORK/first.out" '[bridge] event deep-link://new-url ["vantel://install?bundle=a|b"]' 30

kill -STOP "$first_PID"
# The signal is only queued when kill returns: wait until the copy has stopped.
is_stopped() { [ "$(field_of_stat "$1" 1)" = T ]; }
eventually 30 is_stopped "$first_PID" || fail "the first copy did not stop"
started=$(now_ms)
set +e
timeout 30 "$WORK/bin/vantel" "vantel://install?bundle=abc" >"$WORK/third.out" 2>"$WORK/third.err"
code=$?
set -e
elapsed=$(($(now_ms) - started))
third_code=$code
[ "$code" -ne 124 ] || fail "the start against a stopped copy hung"
[ "$code" -ne 0 ] || fail "the start against a stopped copy ended with 0"
grep -qF "another copy of the program is running (process $first_PID) but did not answer within 5 s" "$WORK/third.err" ||
  fail "no line on standard error says why"

# More later starts while it is stopped, as many as its socket queues and
# one more: each says it failed, so none may take effect once it resumes.
queued=()
for n in 1 2 3 4 5 6 7 8 9; do
  timeout 30 "$WORK/bin/vantel" "vantel://install?bundle=queued$n" >"$WORK/queued$n.out" 2>"$WORK/queued$n.err" &
  queued+=($!)
done
for n in 1 2 3 4 5 6 7 8 9; do
  set +e
  wait "${queued[$((n - 1))]}"
  code=$?
  set -e
  [ "$code" -ne 124 ] || fail "queued start $n hung"
  [ "$code" -ne 0 ] || fail "queued start $n ended with 0 against a stopped copy"
done
kill -CONT "$first_PID"
[ "$(backend_count)" -eq 1 ] || fail "a start against a stopped copy started a backend"
running "$first_PID" || fail "the first copy has ended"

# Resumed, it takes the next start; what the stopped time queued is dropped
# (hand-overs are taken in order, so they have been by the time this arrives).
set +e
timeout 30 "$WORK/bin/vantel" "vantel://install?bundle=fresh" >"$WORK/fresh.out" 2>"$WORK/fresh.err"
code=$?
set -e
[ "$code" -eq 0 ] || fail "the start after the first copy resumed ended with $code"
wait_for_text "$WORK/first.out" '[bridge] event deep-link://new-url ["vantel://install?bundle=fresh"]' 30
sleep 0.5
if grep -E 'bundle=(abc|queued)' "$WORK/first.out"; then fail "a later start that reported failure took effect"; fi
echo "a link and a folder with | arrived whole; against a stopped copy later starts ended with $third_code after ${elapsed} ms and none took effect once it resumed"
