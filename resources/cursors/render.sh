#!/usr/bin/env bash
# Draws the cursor PNGs of this folder from draw_cursors.cpp and the table in
# src/app/program_cursors.h. Run after changing either; the PNGs are kept in
# the tree. An optional argument names a contact sheet to write as well.
# Needs the Qt 6 development files (qt6-base-dev) and pkg-config.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -fPIC -O1 "$here/draw_cursors.cpp" -o "$work/draw_cursors" \
  $(pkg-config --cflags --libs Qt6Gui Qt6Core)
QT_QPA_PLATFORM=offscreen "$work/draw_cursors" "$here" "$@"
