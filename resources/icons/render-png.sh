#!/usr/bin/env bash
# Renders the PNG sizes of the program icon from hicolor/scalable/apps/pelorin.svg.
# Run after changing the drawing; the PNGs are kept in the tree so that a build
# needs no SVG renderer. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 32 48 64 128 256; do
  mkdir -p "hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" hicolor/scalable/apps/pelorin.svg \
    -o "hicolor/${size}x${size}/apps/pelorin.png"
done
