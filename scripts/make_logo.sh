#!/usr/bin/env bash
# Draws the program's pictures with ImageMagick: the logo (resources/logo.gif), the tile behind
# the design windows (resources/background.jpg) and the desktop icon (resources/desktop/nilgo.png).
# The outputs are kept in the repository; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
IM=/usr/bin/convert
out=resources
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A small carpet: fringes, an ivory border with a running row of knots, a madder-red field and a
# navy medallion, the way a weaver draws one on squared paper.
carpet() {  # carpet SIZE FILE
  local s=$1 f=$2
  "$IM" -size "${s}x${s}" xc:none \
    -stroke '#e8dcc0' -strokewidth $((s / 64 + 1)) \
    -draw "line $((s * 22 / 100)),$((s * 4 / 100)) $((s * 22 / 100)),$((s * 96 / 100))" \
    -draw "path 'M $((s * 28 / 100)),$((s * 4 / 100)) L $((s * 28 / 100)),$((s * 96 / 100)) M $((s * 34 / 100)),$((s * 4 / 100)) L $((s * 34 / 100)),$((s * 96 / 100)) M $((s * 40 / 100)),$((s * 4 / 100)) L $((s * 40 / 100)),$((s * 96 / 100)) M $((s * 46 / 100)),$((s * 4 / 100)) L $((s * 46 / 100)),$((s * 96 / 100)) M $((s * 52 / 100)),$((s * 4 / 100)) L $((s * 52 / 100)),$((s * 96 / 100)) M $((s * 58 / 100)),$((s * 4 / 100)) L $((s * 58 / 100)),$((s * 96 / 100)) M $((s * 64 / 100)),$((s * 4 / 100)) L $((s * 64 / 100)),$((s * 96 / 100)) M $((s * 70 / 100)),$((s * 4 / 100)) L $((s * 70 / 100)),$((s * 96 / 100)) M $((s * 76 / 100)),$((s * 4 / 100)) L $((s * 76 / 100)),$((s * 96 / 100))'" \
    -stroke '#3a2a20' -strokewidth $((s / 96 + 1)) -fill '#efe3c4' \
    -draw "roundrectangle $((s * 16 / 100)),$((s * 10 / 100)) $((s * 84 / 100)),$((s * 90 / 100)) $((s / 40)),$((s / 40))" \
    -fill '#9e1f2b' -stroke none \
    -draw "rectangle $((s * 24 / 100)),$((s * 18 / 100)) $((s * 76 / 100)),$((s * 82 / 100))" \
    -fill '#1d3b73' \
    -draw "polygon $((s / 2)),$((s * 26 / 100)) $((s * 68 / 100)),$((s / 2)) $((s / 2)),$((s * 74 / 100)) $((s * 32 / 100)),$((s / 2))" \
    -fill '#e3b341' \
    -draw "polygon $((s / 2)),$((s * 38 / 100)) $((s * 58 / 100)),$((s / 2)) $((s / 2)),$((s * 62 / 100)) $((s * 42 / 100)),$((s / 2))" \
    -fill '#1d3b73' \
    -draw "circle $((s / 2)),$((s / 2)) $((s / 2 + s / 28)),$((s / 2))" \
    -fill '#1d3b73' \
    -draw "polygon $((s * 24 / 100)),$((s * 18 / 100)) $((s * 34 / 100)),$((s * 18 / 100)) $((s * 24 / 100)),$((s * 28 / 100))" \
    -draw "polygon $((s * 76 / 100)),$((s * 18 / 100)) $((s * 66 / 100)),$((s * 18 / 100)) $((s * 76 / 100)),$((s * 28 / 100))" \
    -draw "polygon $((s * 24 / 100)),$((s * 82 / 100)) $((s * 34 / 100)),$((s * 82 / 100)) $((s * 24 / 100)),$((s * 72 / 100))" \
    -draw "polygon $((s * 76 / 100)),$((s * 82 / 100)) $((s * 66 / 100)),$((s * 82 / 100)) $((s * 76 / 100)),$((s * 72 / 100))" \
    "$f"
}

carpet 200 "$tmp/carpet.png"
# The name in Latin letters under the carpet; the window's caption names it in Persian.
"$IM" -background none -fill '#1d3b73' -font DejaVu-Sans-Bold -pointsize 34 -kerning 10 label:'NILGO' "$tmp/en.png"
"$IM" -size 280x260 xc:none \
  "$tmp/carpet.png" -gravity north -geometry +0+0 -composite \
  "$tmp/en.png" -gravity south -geometry +0+8 -composite \
  -channel A -threshold 50% +channel -colors 64 "$out/logo.gif"

carpet 128 "$out/desktop/nilgo.png"

# A quiet tile of squared paper, the sheet coded maps are drawn on.
"$IM" -size 96x96 xc:'#d9d4c7' \
  -stroke '#cfc9ba' -strokewidth 1 \
  -draw 'path "M 0,12 L 96,12 M 0,24 L 96,24 M 0,36 L 96,36 M 0,60 L 96,60 M 0,72 L 96,72 M 0,84 L 96,84"' \
  -draw 'path "M 12,0 L 12,96 M 24,0 L 24,96 M 36,0 L 36,96 M 60,0 L 60,96 M 72,0 L 72,96 M 84,0 L 84,96"' \
  -stroke '#c4bca9' -draw 'line 0,48 96,48' -draw 'line 48,0 48,96' -draw 'line 0,0 96,0' -draw 'line 0,0 0,96' \
  -quality 85 "$out/background.jpg"
