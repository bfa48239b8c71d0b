#!/usr/bin/env bash
# Writes the seed corpus of every fuzz target into fuzz/corpus/<target>/: small files made by
# the program's own writers (through nilgo-cli) and a few made by hand for the paths those
# writers never take (palette and interlaced PNG, progressive and CMYK JPEG, tiled and LZW
# TIFF, RLE BMP). Run from the source folder after a build:
#   fuzz/make_corpus.sh build/cli/nilgo-cli
set -euo pipefail
cd "$(dirname "$0")/.."
CLI=$(realpath "${1:-build/cli/nilgo-cli}")
IM=/usr/bin/convert
OUT=fuzz/corpus
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export NILGO_DATA_DIR="$WORK/data"
rm -rf "$OUT"
mkdir -p "$OUT"/{bmp,png,jpeg,tiff,gif,small_codecs,carpet_file,text_design,ini,dib,design_serial,coded_map,plan_file}

# A 24 x 16-knot design with its card, names and yarn kinds, from the program's sample.
"$CLI" convert resources/sample.bmp "$WORK/d.bmp" --knots 24x16 >/dev/null
# The same as a true-colour picture.
"$IM" "$WORK/d.bmp" -type TrueColor "$WORK/photo.bmp"

# Our writers.
cp "$WORK/d.bmp" "$OUT/bmp/design8.bmp"
"$CLI" convert "$WORK/photo.bmp" "$OUT/bmp/photo24.bmp" >/dev/null
"$CLI" convert "$WORK/d.bmp" "$OUT/png/design.png" >/dev/null
"$CLI" convert "$WORK/d.bmp" "$OUT/jpeg/design.jpg" >/dev/null
"$CLI" convert "$WORK/d.bmp" "$OUT/tiff/design8.tif" >/dev/null
"$CLI" convert "$WORK/photo.bmp" "$OUT/tiff/photo24.tif" >/dev/null
"$CLI" convert "$WORK/d.bmp" "$OUT/gif/design.gif" >/dev/null
# Designs in palette formats get companions; those belong to the ini target only.
find "$OUT" -name '*.ini' -delete
cp "$WORK/d.bmp.ini" "$OUT/ini/companion.ini"
cp resources/sample.bmp.ini "$OUT/ini/sample.ini"
# small_codecs: the first byte picks the reader, in the order of the target's table.
i=0
for ext in tga pcx pnm ras wbmp ico ska pgx jp2 jpc; do
  if "$CLI" convert "$WORK/d.bmp" "$WORK/s.$ext" >/dev/null 2>&1; then
    { printf "\\x$(printf %02x $i)"; cat "$WORK/s.$ext"; } > "$OUT/small_codecs/$ext"
  fi
  i=$((i + 1))
done
# A clipboard bitmap is a BMP file without its 14-byte file header.
tail -c +15 "$WORK/d.bmp" > "$OUT/dib/design8.dib"
tail -c +15 "$OUT/bmp/photo24.bmp" > "$OUT/dib/photo24.dib"

# By hand.
"$IM" "$WORK/d.bmp" -type Palette -define png:bit-depth=4 -interlace PNG "$OUT/png/palette4_interlaced.png"
"$IM" "$WORK/photo.bmp" -type Grayscale -depth 16 "$OUT/png/grey16.png"
"$IM" "$WORK/photo.bmp" -interlace JPEG "$OUT/jpeg/progressive.jpg"
"$IM" "$WORK/photo.bmp" -colorspace CMYK "$OUT/jpeg/cmyk.jpg"
"$IM" "$WORK/photo.bmp" -compress LZW "$OUT/tiff/lzw.tif"
"$IM" "$WORK/photo.bmp" -define tiff:tile-geometry=16x16 -compress Zip "$OUT/tiff/tiled.tif"
"$IM" "$WORK/d.bmp" -type Palette -compress RLE "bmp3:$OUT/bmp/rle8.bmp"
"$IM" "$WORK/d.bmp" \( "$WORK/d.bmp" -flip \) -loop 0 "$OUT/gif/two_frames.gif"
# A carpet file: 2 rows of 3 knots in 2 colours, the 16-byte name, knots, colours, the table.
{
  printf '\x02\x00\x03\x00\x02\x00\x02\x00'
  printf 'Heriz\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00'
  printf '\x01\x02\x01\x02\x01\x02'
  printf '\x10\x20\x30\xf0\xe0\xd0'
  head -c 1026 /dev/zero
} > "$OUT/carpet_file/small.nk"
# A plan file and a carpet file from the device outputs.
"$CLI" device plan "$WORK/d.bmp" -o "$OUT/plan_file/design.bmp" >/dev/null
"$CLI" device carpet-file "$WORK/d.bmp" -o "$OUT/carpet_file/design.nk" >/dev/null
# A text design: a header naming 12*10, then row 1, colour 3, knot 5 and knots 6 to 9.
printf 'design 12*10 \xff\xff\xff\xff\x01\x00\x00\x00\xfe\xff\xff\xff\x03\x00\x00\x00\x05\x00\x00\x00\xfd\xff\xff\xff\x09\x00\x00\x00' \
  > "$OUT/text_design/small.dkb"

# Coded-map texts for the card of coded_map_fuzz (9 x 7 knots, 20 colours): the export of the
# sample at that size, runs typed as on the keypad, and a row given twice.
"$CLI" convert resources/sample.bmp "$WORK/c.bmp" --knots 9x7 >/dev/null
"$CLI" export priority "$WORK/c.bmp" -o "$OUT/coded_map/export.txt" >/dev/null
printf '*1\n/2 1-3 5\n/3 9\n*2\n*3\n/6 2-8\n*4\n*5\n*6\n*7\n' > "$OUT/coded_map/runs.txt"
printf '*1\n/2 1 2\n*1\n' > "$OUT/coded_map/twice.txt"
# The program's own clipboard form, which no tool writes to a file: made from its layout.
python3 fuzz/design_serial_seeds.py "$OUT/design_serial"
ls -R "$OUT" | head -60
