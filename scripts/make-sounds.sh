#!/usr/bin/env bash
# Synthesises the game's sound effects and its OGG music loop with sox, and writes the module tune
# with make-tune.py. The outputs are committed; run this only to change them.
set -euo pipefail
cd "$(dirname "$0")/.."
sounds=data/sounds
music=data/music
mkdir -p "$sounds" "$music"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# -R: the same random numbers on every run, so the noise is reproducible.
sx() { sox -R "$@"; }

# A short click for buttons: 60 ms, 1200 Hz, at 22050 Hz mono (played resampled).
sx -n -r 22050 -c 1 -b 16 "$sounds/click.wav" synth 0.06 sine 1200 fade q 0.002 0.06 0.04 vol 0.8

# A soft whoosh: 400 ms of pink noise swelling and dying away, 44100 Hz mono.
sx -n -r 44100 -c 1 -b 16 "$sounds/whoosh.wav" synth 0.4 pinknoise fade h 0.15 0.4 0.22 vol 0.5

# A two-note chime in stereo (a fifth, one note per side), 600 ms, Ogg Vorbis.
sx -n -r 44100 -c 2 "$sounds/chime.ogg" synth 0.6 sine 880 sine 1320 fade q 0.005 0.6 0.55 vol 0.6

# A fanfare for winning: three rising notes, 22050 Hz mono, Ogg Vorbis.
for n in 523 659 784; do
  sx -n -r 22050 -c 1 "$tmp/note$n.wav" synth 0.18 triangle $n fade q 0.005 0.18 0.08
done
sx "$tmp/note523.wav" "$tmp/note659.wav" "$tmp/note784.wav" -C 3 "$sounds/fanfare.ogg" vol 0.7

# A 4-second pad that loops without a seam: whole-hertz tones complete whole cycles in 4 s, and the
# 0.5 Hz tremolo completes two.
for f in 220 277 330; do
  sx -n -r 44100 -c 1 "$tmp/pad$f.wav" synth 4 sine $f
done
sx -m "$tmp/pad220.wav" "$tmp/pad277.wav" "$tmp/pad330.wav" -c 2 "$tmp/pad.wav" tremolo 0.5 40 vol 0.5
sx "$tmp/pad.wav" -C 3 "$music/pad_loop.ogg"

python3 scripts/make-tune.py "$music/tune.mod"
