#!/usr/bin/env bash
# Sets up, builds and runs every test; non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$here/build"
ctest --output-on-failure --timeout 900 -j"$(nproc)"
