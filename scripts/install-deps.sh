#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Nilgo need.
# Idempotent: when everything is already present it does not touch apt at all.
set -euo pipefail

PACKAGES=(
  # build
  cmake ninja-build ccache g++ pkg-config
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools
  qt6-translations-l10n libqt6svg6 qt6-qpa-plugins
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  # codecs, compression, hashing
  libpng-dev libjpeg62-turbo-dev libtiff-dev libgif-dev libopenjp2-7-dev libwmf-dev zlib1g-dev
  libzip-dev libzstd-dev libssl-dev libsane-dev libx11-dev
  # sound files of the virtual weaver (reading clips, writing WAV and Ogg Vorbis)
  libsndfile1-dev libsamplerate0-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev strace
  # a sound server of the tests' own (a null sink whose monitor is recorded with parec)
  pulseaudio pulseaudio-utils
  # the seed corpus writer of the clipboard-form fuzz target (fuzz/make_corpus.sh)
  zstd
  # fonts that shape Persian well; printed pages fall back to DejaVu Sans
  fonts-noto-core fonts-farsiweb fonts-dejavu-core
  # the Type 1 faces libwmf draws the text of metafiles with
  fonts-urw-base35
  # looking at things, making speech clips
  xvfb xauth xdotool imagemagick poppler-utils espeak-ng sox time bc
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
