#!/usr/bin/env bash
# nilgo-cli map beside ImageMagick's remap on the same 24-megapixel photo-like picture and the
# same 64-colour card, in one run: wall time, peak memory, and exactness on every pixel.
#   bench/map_vs_imagemagick.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake --build "$BUILD" --target nilgo-cli map_check >/dev/null
WORK=${NILGO_BENCH_DIR:-/tmp/nilgo-map-bench}
mkdir -p "$WORK"
export NILGO_DATA_DIR="$WORK/data"
IM=/usr/bin/convert
if [ ! -f "$WORK/picture.png" ]; then
  echo "making a 6000 x 4000 photo-like picture (plasma fractal with noise) ..."
  "$IM" -size 6000x4000 -seed 7 plasma:fractal -blur 0x2 -seed 7 -attenuate 0.4 +noise Gaussian "$WORK/picture.png"
fi
if [ ! -f "$WORK/card.bmp" ]; then
  "$IM" "$WORK/picture.png" -resize 300x200 -colors 64 -type Palette BMP3:"$WORK/card.bmp"
  "$IM" "$WORK/card.bmp" -unique-colors "$WORK/palette.png"
fi
echo "distinct colours in the picture: $("$IM" "$WORK/picture.png" -format %k info:)"
measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" >/dev/null
  read -r seconds kb < "$WORK/time.txt"
  printf '%-12s %7.2f s  %8.1f MB peak\n' "$label" "$seconds" "$(echo "$kb / 1024" | bc -l)"
}
measure "nilgo-cli" "$BUILD/cli/nilgo-cli" map "$WORK/picture.png" --card "$WORK/card.bmp" -o "$WORK/nilgo.bmp"
measure "imagemagick" "$IM" "$WORK/picture.png" +dither -remap "$WORK/palette.png" "$WORK/imagemagick.bmp"
echo "picture + index buffers: $(echo "6000 * 4000 * 4 / 1048576" | bc -l | cut -c1-6) MB"
"$BUILD/bench/map_check" "$WORK/picture.png" "$WORK/card.bmp" "$WORK/nilgo.bmp" "$WORK/imagemagick.bmp" || true
