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

on_display() {
  xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    "$WINE" "$@"; rc=$?
    "$WINESERVER" -k 2>/dev/null || true
    "$WINESERVER" -w 2>/dev/null || true
    exit $rc' bash "$@"
}

case $what in
  prefix)
    start=$(date +%s%N)
    on_display wineboot.exe --init
    echo "Wine prefix $prefix ready in $(( ($(date +%s%N) - start) / 1000000 )) ms"
    ;;
  run)
    on_display "$@"
    ;;
  *)
    echo "unknown step: $what" >&2
    exit 2
    ;;
esac
