#!/usr/bin/env bash
# Runs a command on a virtual display of its own, started the way every
# end-to-end script starts one (a free number, probed, never reset).
E2E_NAME=xvfb
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/common.sh"
start_display
unset WAYLAND_DISPLAY
"$@"
