#!/usr/bin/env bash
# Runs one command with a private CUPS server (see start.sh) and stops the
# server afterwards, whatever happens:
#   tests/cups/with_cups.sh build/tests/test_print_something
# Returns the command's status.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGS...]" >&2; exit 2; }
exports="$("$here/start.sh")" || exit 1
eval "$exports"
trap '"$here/stop.sh"' EXIT
"$@"
