#!/usr/bin/env bash
# Renders the PNG icons from resources/icons/quillet.svg. Run it after editing
# the SVG and commit the PNGs with it: the build then needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")/../resources/icons"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing: apt-get install librsvg2-bin" >&2; exit 1; }
for size in 48 256; do
  rsvg-convert --width "$size" --height "$size" quillet.svg --output "quillet-$size.png"
done
