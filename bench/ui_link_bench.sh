#!/bin/sh
# Runs the UI link benchmark (not part of make test). Vitest comes from ui/.
set -e
here="$(cd "$(dirname "$0")" && pwd)"
cd "$here/../ui"
exec npx vitest bench --run --root "$here/.." --dir "$here" ui_link "$@"
