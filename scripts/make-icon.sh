#!/usr/bin/env bash
# Draws the program's icon with ImageMagick into app/icons/, one PNG per size that the install
# puts into the hicolor icon theme: the main screen's medallion (a gold disc with a navy rim and
# a coral star) on a transparent ground.
# The outputs are committed: building and installing never run this script. Run it again (from
# any folder) only to change the icon, and commit the script together with what it made.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/app/icons"
mkdir -p "$out"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }

# The game's palette (scripts/make-pictures.sh).
navy='#1B2A49'
gold='#F2C14E'
coral='#F06449'
cream='#FFF4E0'

png_opts=(-define png:exclude-chunks=date,time,tIME -strip)

# Drawn once at 256x256, then scaled down for the smaller sizes.
big="$(mktemp --suffix=.png)"
trap 'rm -f "$big"' EXIT
convert -size 256x256 xc:none \
  -fill "$navy" -draw "circle 128,128 128,6" \
  \( -size 256x256 "radial-gradient:$cream-$gold" \
     \( -size 256x256 xc:black -fill white -draw "circle 128,128 128,22" \) \
     -alpha off -compose copy-opacity -composite \) \
  -compose over -composite \
  -fill "$coral" -stroke "$navy" -strokewidth 5 \
  -draw "polygon 128,44 148,102 210,102 160,138 178,198 128,162 78,198 96,138 46,102 108,102" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$big"

for size in 256 128 64 48 32; do
  convert "$big" -filter Lanczos -resize "${size}x${size}" \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/zimbrok-$size.png"
done
