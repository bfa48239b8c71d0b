#!/bin/sh
# Builds the sample-design generator (the make_sample target) and writes
# resources/sample.bmp with its companion resources/sample.bmp.ini.
#   scripts/make_sample.sh [build-dir]      (default: build)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" --target make_sample
"$build/scripts/make_sample" "$root/resources/sample.bmp"
