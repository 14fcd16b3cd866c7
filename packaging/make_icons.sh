#!/usr/bin/env bash
# Draws the program's icon at the usual sizes (icons/NxN/quillvane.png) from
# quillvane.svg, with Debian's rsvg-convert (package librsvg2-bin). Run at
# development time after changing the drawing; the pictures are committed.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" quillvane.svg -o "icons/${size}x${size}/quillvane.png"
done
