#!/usr/bin/env bash
# nilgo-cli from-picture beside pngquant (--nofs --speed 1, its best quality without dithering)
# and ImageMagick (+dither -colors N), in one run, on the colour photographs of Debian's
# python3-skimage (astronaut, chelsea, coffee) at 16, 32 and 64 colours, one knot per pixel:
# mean and 95th-percentile CIE76 colour difference from the photo, and wall time; pngquant's
# default speed beside it for the time. Then the clean-up with K = 3 with the weaver's figures
# before and after. Last the times: every photo at every N and a 24-megapixel photo to 64
# colours, nilgo-cli from-picture and pngquant at its default speed (--nofs) on the same file,
# RUNS times each (3 unless set), the two taking turns, with the median, the least and the
# machine's load average at the time, since other work on the machine slows both alike.
#
# Run by hand (test.sh does not run it):  bench/from_picture_vs_pngquant.sh [BUILD_DIR] [time]
# With "time" only the times are measured. It installs what it needs and the build does not:
# pngquant and python3-skimage.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
PART=${2:-all}
RUNS=${RUNS:-3}
need=()
command -v pngquant >/dev/null || need+=(pngquant)
/usr/bin/python3 -c "import skimage" 2>/dev/null || need+=(python3-skimage)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get install -y "${need[@]}"
fi
CLI=$BUILD/cli/nilgo-cli
[ -x "$CLI" ] || { echo "build nilgo-cli first (./test.sh builds it into $BUILD)" >&2; exit 2; }
IM=/usr/bin/convert
WORK=${NILGO_BENCH_DIR:-/tmp/nilgo-from-picture-bench}
mkdir -p "$WORK"
export NILGO_DATA_DIR="$WORK/data"
DATA=$(/usr/bin/python3 -c 'import os, skimage; print(os.path.join(os.path.dirname(skimage.__file__), "data"))')

seconds() {  # command... -> wall seconds of the command
  /usr/bin/time -f "%e" -o "$WORK/time.txt" "$@" >/dev/null 2>&1
  cat "$WORK/time.txt"
}
delta() { /usr/bin/python3 bench/delta_e.py "$1" "$2"; }

for name in astronaut chelsea coffee; do
  $IM "$DATA/$name.png" -type TrueColor PNG24:"$WORK/$name.png"
done
# The 24-megapixel photo: the astronaut at 6000 x 4000 with noise from a fixed seed, so its
# pixels are the same on every run.
big=$WORK/big.png
if [ ! -f "$big" ]; then
  $IM "$DATA/astronaut.png" -resize 6000x4000! -seed 7 -attenuate 0.3 +noise Gaussian -type TrueColor PNG24:"$big"
fi

fail=0
if [ "$PART" != time ]; then
printf '%-10s %3s  %-22s %-22s %-22s %s\n' photo N "nilgo mean/p95/s" "pngquant s1 mean/p95/s" \
  "imagemagick mean/p95/s" "pngquant default s"
for name in astronaut chelsea coffee; do
  photo=$WORK/$name.png
  for n in 16 32 64; do
    tn=$(seconds "$CLI" from-picture "$photo" --colours "$n" -o "$WORK/$name-$n-nilgo.bmp")
    tp=$(seconds pngquant --nofs --speed 1 --force --output "$WORK/$name-$n-pq.png" "$n" "$photo")
    td=$(seconds pngquant --nofs --force --output "$WORK/$name-$n-pqd.png" "$n" "$photo")
    ti=$(seconds "$IM" "$photo" +dither -colors "$n" "$WORK/$name-$n-im.png")
    read -r mn pn < <(delta "$photo" "$WORK/$name-$n-nilgo.bmp")
    read -r mp pp < <(delta "$photo" "$WORK/$name-$n-pq.png")
    read -r mi pi < <(delta "$photo" "$WORK/$name-$n-im.png")
    printf '%-10s %3s  %-22s %-22s %-22s %s\n' "$name" "$n" "$mn/$pn/$tn" "$mp/$pp/$tp" "$mi/$pi/$ti" "$td"
    awk -v a="$mn" -v b="$mp" -v c="$pn" -v d="$pp" 'BEGIN { exit !(a <= 0.95 * b && c <= d) }' ||
      { echo "  ^ mean above 0.95x pngquant's or 95th percentile above pngquant's"; fail=1; }
  done
done

echo "clean-up with K = 3 (chelsea, 32 colours):"
"$CLI" from-picture "$WORK/chelsea.png" --colours 32 --min-run 3 -o "$WORK/chelsea-clean.bmp" | sed 's/^/  /'
"$CLI" weaving-stats "$WORK/chelsea-clean.bmp" --json |
  /usr/bin/python3 -c 'import json, sys; f = json.load(sys.stdin); print("  weaving-stats afterwards: lone knots", f["loneKnots"], "runs", f["runs"])'
fi

# times... -> "median least" of the times
median_least() { printf '%s\n' "$@" | sort -g | awk '{ t[NR] = $1 } END { printf "%.2f %.2f\n", (NR % 2 ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2), t[1] }'; }
load() { cut -d' ' -f1 /proc/loadavg; }

# One photo at N colours: nilgo-cli and pngquant's default speed RUNS times each, in turns.
# Prints the photo, N, both medians and leasts, and the load before and after.
time_pair() {  # photo N
  local photo=$1 n=$2 tn=() tp=() before after
  before=$(load)
  for _ in $(seq "$RUNS"); do
    tn+=("$(seconds "$CLI" from-picture "$photo" --colours "$n" -o "$WORK/timed-nilgo.bmp")")
    tp+=("$(seconds pngquant --nofs --force --output "$WORK/timed-pq.png" "$n" "$photo")")
  done
  after=$(load)
  read -r mn ln < <(median_least "${tn[@]}")
  read -r mp lp < <(median_least "${tp[@]}")
  printf '%-10s %3s  %6s %6s   %6s %6s   %s -> %s   nilgo: %s\n' "$(basename "$photo" .png)" "$n" \
    "$mn" "$ln" "$mp" "$lp" "$before" "$after" "${tn[*]}"
  # The bar: no slower than pngquant's default speed; the 24-megapixel photo under 3 s.
  awk -v a="$mn" -v b="$mp" 'BEGIN { exit !(a <= b) }' ||
    { echo "  ^ nilgo-cli slower than pngquant's default speed"; fail=1; }
  if [ "$(basename "$photo")" = big.png ]; then
    awk -v a="$mn" 'BEGIN { exit !(a < 3) }' || { echo "  ^ 24-megapixel photo not under 3 s"; fail=1; }
  fi
}

echo "times in seconds, $RUNS runs each in turns ($(nproc) processors; load average = runnable"
echo "processes, before -> after):"
printf '%-10s %3s  %13s   %13s   %s\n' photo N "nilgo med/min" "pq dflt med/min" "load"
time_pair "$big" 64
for name in astronaut chelsea coffee; do
  for n in 16 32 64; do time_pair "$WORK/$name.png" "$n"; done
done
exit $fail
