# Arguments of these end-to-end scripts: the shell and an optional folder for artifacts.
SHELL_BIN=${1:?usage: $0 <path to vantel> [artifact folder]}
ARTIFACTS=${2:-}
E2E_NAME=e2e
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
