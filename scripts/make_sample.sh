#!/bin/sh
# Builds the sample-design generator against the core library and writes
# resources/sample.bmp with its companion resources/sample.bmp.ini.
#   scripts/make_sample.sh [build-dir]      (default: build; the core is built there first)
set -e
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja
cmake --build "$build" -j1 --target nilgocore
libs=$(pkg-config --libs libpng libjpeg libtiff-4 libopenjp2 zlib libzip libzstd libcrypto)
g++ -std=c++20 -O2 -I"$root/core" "$root/scripts/make_sample.cpp" "$build/core/libnilgo.a" \
  $libs -lgif -o "$build/make_sample"
"$build/make_sample" "$root/resources/sample.bmp"
