#!/usr/bin/env bash
# Runs a command on a virtual display of its own; Xvfb picks a free display
# number itself, so tests running side by side never collide. -noreset keeps
# the server from starting over whenever its last client leaves.
set -euo pipefail
dir=$(mktemp -d)
xpid=
cleanup() { [ -n "$xpid" ] && kill "$xpid" 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
mkfifo "$dir/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/display" 2>/dev/null &
xpid=$!
read -r number <"$dir/display"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
"$@"
