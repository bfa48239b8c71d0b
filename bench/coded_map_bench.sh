#!/usr/bin/env bash
# The coded map of a 1000 × 1500-knot design in 40 colours, printed to PDF through nilgo-cli:
# pages, wall time, pages per second and peak memory, beside QPdfWriter writing the same
# number of pages of plain text (bench/pdf_text_peer.cpp) and the time pdftoppm needs just to
# read and draw the map at 20 dpi. Then the checkered map of the same design at its real knot
# size, whose pages per second must be no fewer than the coded map's.
#   bench/coded_map_bench.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake --build "$BUILD" --target nilgo-cli pdf_text_peer >/dev/null
CLI="$BUILD/cli/nilgo-cli"
WORK=${NILGO_BENCH_DIR:-/tmp/nilgo-coded-map-bench}
mkdir -p "$WORK"
export NILGO_DATA_DIR="$WORK/data"
IM=/usr/bin/convert
if [ ! -f "$WORK/design.bmp" ]; then
  echo "making a 1000 x 1500 design in 40 colours from a plasma picture ..."
  "$IM" -size 1000x1500 -seed 7 plasma:fractal -blur 0x3 "$WORK/picture.png"
  # A PNG palette holds exactly the 40 colours (a BMP palette would be padded to 256).
  "$IM" "$WORK/picture.png" -resize 200x300 -colors 40 PNG8:"$WORK/card.png"
  "$CLI" map "$WORK/picture.png" --card "$WORK/card.png" -o "$WORK/mapped.bmp" >/dev/null
  # 46 rows in 7 cm, the usual density of a hand-knotted carpet.
  "$CLI" convert "$WORK/mapped.bmp" "$WORK/design.bmp" --density 46 --unit 0 >/dev/null
fi
"$CLI" info "$WORK/design.bmp" | grep -E "^(size|colours):"
measure() {  # label, command...
  local label=$1; shift
  /usr/bin/time -f "%e %M" -o "$WORK/time.txt" "$@" >/dev/null 2>"$WORK/err.txt" || { cat "$WORK/err.txt"; exit 1; }
  read -r seconds kb < "$WORK/time.txt"
  LAST_SECONDS=$seconds
  printf '%-32s %7.2f s  %8.1f MB peak' "$label" "$seconds" "$(echo "$kb / 1024" | bc -l)"
  if [ -n "${PAGES:-}" ]; then printf '  %6.1f pages/s' "$(echo "$PAGES / $seconds" | bc -l)"; fi
  printf '\n'
}
measure "nilgo-cli print coded-map" "$CLI" print coded-map "$WORK/design.bmp" -o "$WORK/map.pdf"
PAGES=$(pdfinfo "$WORK/map.pdf" | awk '/^Pages:/{print $2}')
BYTES=$(stat -c %s "$WORK/map.pdf")
echo "pages: $PAGES,  PDF size: $(du -h "$WORK/map.pdf" | cut -f1), $((BYTES / PAGES)) bytes a page,  $(printf '%.1f' "$(echo "$PAGES / $LAST_SECONDS" | bc -l)") pages/s"
CODED_RATE=$(echo "$PAGES / $LAST_SECONDS" | bc -l)
# Real knot size with symbols: a settings file (UTF-16 with its byte-order mark) says so.
printf '\xff\xfe' > "$WORK/checkered.ini"
printf '[Carpet Setting]\r\nSetSizeWithPaper=0\r\nShowNumbers=1\r\nShowColors=1\r\n' |
  iconv -f UTF-8 -t UTF-16LE >> "$WORK/checkered.ini"
unset PAGES
measure "nilgo-cli print checkered" "$CLI" print checkered "$WORK/design.bmp" -o "$WORK/checkered.pdf" \
  --settings "$WORK/checkered.ini"
CHECKERED_PAGES=$(pdfinfo "$WORK/checkered.pdf" | awk '/^Pages:/{print $2}')
CHECKERED_RATE=$(echo "$CHECKERED_PAGES / $LAST_SECONDS" | bc -l)
printf 'checkered: %d pages, %.1f pages/s; coded map %.1f pages/s: %s\n' "$CHECKERED_PAGES" \
  "$CHECKERED_RATE" "$CODED_RATE" \
  "$(if [ "$(echo "$CHECKERED_RATE >= $CODED_RATE" | bc -l)" = 1 ]; then echo "no slower"; else echo "SLOWER"; fi)"
PAGES=$(pdfinfo "$WORK/map.pdf" | awk '/^Pages:/{print $2}')
measure "QPdfWriter, plain text pages" "$BUILD/bench/pdf_text_peer" "$PAGES" "$WORK/plain.pdf"
unset PAGES
measure "pdftoppm -r 20 (reading it)" pdftoppm -r 20 -png "$WORK/map.pdf" "$WORK/page"
rm -f "$WORK"/page-*.png
