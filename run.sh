#!/usr/bin/env bash
# Builds Nilgo and starts the desktop program with the given design files (none: the sample).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)" --target nilgo
# The audio weaving box speaks from these clips; clips deleted since the build are made again.
./scripts/make-clips.sh "$BUILD_DIR/app"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  echo "nilgo: no display found (DISPLAY is not set)." >&2
  echo "Run it under a virtual display instead:  xvfb-run -a ./run.sh $*" >&2
  exit 1
fi
files=()
for f in "$@"; do files+=("$(realpath -m -- "$f")"); done
# With no file the program opens its sample design, so a newcomer sees a carpet at once.
[ ${#files[@]} -eq 0 ] && export NILGO_SHOW_SAMPLE=1
exec "$BUILD_DIR/app/nilgo" "${files[@]}"
