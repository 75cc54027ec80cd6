#!/usr/bin/env bash
# Renders the suite's icon (resources/icon.mvg, ImageMagick's vector drawing
# text) into resources/km4.ico with the 16, 32 and 48 pixel images the programs
# show. The .ico is kept in the repository so the build needs no ImageMagick:
# run this after changing the drawing and commit both.
#   scripts/make-icon.sh [output.ico]
set -euo pipefail
cd "$(dirname "$0")/.."

out=${1:-resources/km4.ico}
# Each size is scaled down from one large rendering, so all three show the same drawing.
convert -background none mvg:resources/icon.mvg -depth 8 \
  \( -clone 0 -resize 16x16 \) \( -clone 0 -resize 32x32 \) \( -clone 0 -resize 48x48 \) \
  -delete 0 "$out"
