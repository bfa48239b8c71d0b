#!/usr/bin/env bash
# Makes the speech-clip library "SND1" of the audio weaving box: one WAV file per clip, named by
# its clip number in four digits (0213.wav), spoken by espeak-ng's Persian voice and cut of the
# silence before and after the speech, so the clips of one run follow each other without gaps.
#
#   scripts/make-clips.sh FOLDER      makes FOLDER/SND1 (a library already complete is kept)
#
# The numbering is fixed by the player: 1..99 the numbers, 100..117 the hundreds alone (even)
# and joined to a following number (odd), 118 and 119 one thousand alone and joined, 213 the word
# between the first and last knot of a run, 214 the cue after a wait, 228 "row", 229 "colour",
# 234 the cue that weaving starts. Any clip may be replaced by a recording of one's own voice:
# any WAV file the program's media backend plays.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 FOLDER" >&2
  exit 2
fi
target="$1/SND1"

# Clip number and the text espeak-ng reads for it. Numbers are given as digits, which the
# Persian voice reads more naturally than spelled-out words.
clip_texts() {
  for n in $(seq 1 99); do printf '%d\t%d\n' "$n" "$n"; done
  for q in $(seq 1 9); do
    printf '%d\t%d\n' $((2 * q + 98)) $((q * 100))
    printf '%d\t%d و\n' $((2 * q + 99)) $((q * 100))
  done
  printf '118\tهزار\n'
  printf '119\tهزار و\n'
  printf '213\tتا\n'
  printf '214\tبعدی\n'
  printf '228\tرج\n'
  printf '229\tرنگ\n'
  printf '234\tشروع\n'
}

complete=1
while IFS=$'\t' read -r number _; do
  [ -s "$target/$(printf '%04d' "$number").wav" ] || { complete=0; break; }
done < <(clip_texts)
if [ "$complete" = 1 ]; then exit 0; fi

for tool in espeak-ng sox; do
  if ! command -v "$tool" >/dev/null; then
    echo "make-clips: $tool is not installed (scripts/install-deps.sh installs it)" >&2
    exit 1
  fi
done

# Built beside the target and moved in at the end, so a run that stops half way never leaves a
# half library that looks complete.
mkdir -p "$1"
work=$(mktemp -d "$1/.SND1.XXXXXX")
trap 'rm -rf "$work"' EXIT
while IFS=$'\t' read -r number text; do
  name=$(printf '%04d' "$number")
  espeak-ng -v fa -s 150 -w "$work/$name.raw.wav" -- "$text"
  # Silence below 0.3 % of full scale is cut from both ends; reversing the clip trims its tail
  # with the same rule as its head.
  sox "$work/$name.raw.wav" "$work/$name.wav" \
    silence 1 0.005 0.3% reverse silence 1 0.005 0.3% reverse
  rm -f "$work/$name.raw.wav"
done < <(clip_texts)

mkdir -p "$target"
# Clips that are already there stay: they may be the weaver's own recordings.
for clip in "$work"/*.wav; do
  name=$(basename "$clip")
  [ -s "$target/$name" ] || mv "$clip" "$target/$name"
done
echo "make-clips: speech clips ready in $target"
