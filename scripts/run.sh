#!/usr/bin/env bash
# Sets up, builds and starts the program; an optional file goes on its command line.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"
exec "$here/build/bin/pelorin" "$@"
