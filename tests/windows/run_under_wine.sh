#!/usr/bin/env bash
# Runs Windows programs of the tests under Wine, in the build's own prefix and
# on a virtual display of their own (the hand-over window is a real window).
#   run_under_wine.sh WINE WINESERVER PREFIX prefix           makes the prefix
#   run_under_wine.sh WINE WINESERVER PREFIX run PROGRAM ARGS  runs a program
set -euo pipefail
wine=$1 wineserver=$2 prefix=$3 what=$4
shift 4
export WINEPREFIX=$prefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko download dialogs: nothing here needs them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINE=$wine WINESERVER=$wineserver

# The output goes through a file: a Wine process that outlives the run (one the
# server had not yet ended) would otherwise hold the test's pipe open until the
# test times out, long after the program ended.
on_display() {
  local seconds=$1 log rc
  shift
  log=$(mktemp)
  set +e
  timeout -k 10 "$seconds" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$WINE" "$@"; rc=$?
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    exit $rc' bash "$@" >"$log" 2>&1 </dev/null
  rc=$?
  set -e
  cat "$log"
  rm -f "$log"
  [ "$rc" -eq 124 ] && echo "timed out after ${seconds}s under Wine" >&2
  timeout 20 "$WINESERVER" -k 2>/dev/null || true
  return "$rc"
}

case $what in
  prefix)
    start=$(date +%s%N)
    on_display 540 wineboot.exe --init
    echo "Wine prefix $prefix ready in $(( ($(date +%s%N) - start) / 1000000 )) ms"
    ;;
  run)
    on_display 270 "$@"
    ;;
  *)
    echo "unknown step: $what" >&2
    exit 2
    ;;
esac
