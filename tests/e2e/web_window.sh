#!/usr/bin/env bash
# A window of the shell in a real web view: the asset scheme answers routes
# with the page shell under its Content-Security-Policy header, and closes go
# through the run-event handler.
source "$(dirname "$0")/lib.sh"
start_display
prepare_shell
"$SHELL_BIN" >"$WORK/shell.out" 2>"$WORK/shell.err" || fail "the probe window did not behave"
cat "$WORK/shell.out"
