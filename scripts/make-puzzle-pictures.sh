#!/usr/bin/env bash
# Draws the puzzle level's pictures with ImageMagick into data/images/ (resource file
# data/res/puzzle.xml). The outputs are committed: building and testing never run this script.
# Run it again (from any folder) only to change the pictures, and commit the script together
# with what it made.
#
# "lvl_12", an old town: gabled houses along a canal under a clock tower. The whole picture
# (360x240, resource R), a pale copy for the board under the pieces (R + "Under"), and six
# 120x120 pieces cut from it in three columns and two rows, each with a light edge while it is
# loose (R + "_part" + k) and without it once home (... + "Placed"). The pieces' homes are the
# "element" items of data/defs/level_defs.xml.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/images"
mkdir -p "$out"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

navy='#1B2A49'
gold='#F2C14E'
coral='#F06449'
cream='#FFF4E0'

# Files carry no time stamps or tool comments, so running the script twice gives the same bytes.
png_opts=(-define png:exclude-chunks=date,time,tIME -strip)
jpg_opts=(-strip -sampling-factor 2x2 -quality 90)

convert -size 360x240 "gradient:#7EC8F0-#D8EEF8" \
  -fill "$gold" -draw "circle 300,40 300,62" \
  -fill white -draw "ellipse 80,36 34,12 0,360" -draw "ellipse 110,30 26,12 0,360" \
  -fill '#9A6A4A' -draw "rectangle 160,40 200,180" \
  -fill "$coral" -draw "polygon 152,42 180,0 208,42" \
  -fill "$cream" -draw "circle 180,78 180,62" \
  -stroke "$navy" -strokewidth 3 -draw "line 180,78 180,66" -draw "line 180,78 190,82" -stroke none \
  -fill "$navy" -draw "rectangle 172,110 188,134" \
  -fill '#E8B04A' -draw "rectangle 10,100 70,180" -fill '#B03A2E' -draw "polygon 4,102 40,64 76,102" \
  -fill '#6FA8DC' -draw "rectangle 70,90 130,180" -fill '#8A3324' -draw "polygon 64,92 100,50 136,92" \
  -fill '#F4D6A0' -draw "rectangle 210,96 270,180" -fill '#B03A2E' -draw "polygon 204,98 240,58 276,98" \
  -fill '#93C47D' -draw "rectangle 270,110 350,180" -fill '#8A3324' -draw "polygon 264,112 310,70 356,112" \
  -fill "$navy" \
  -draw "rectangle 24,116 36,132" -draw "rectangle 46,116 58,132" -draw "rectangle 34,150 48,180" \
  -draw "rectangle 84,108 96,124" -draw "rectangle 106,108 118,124" -draw "rectangle 94,150 108,180" \
  -draw "rectangle 224,112 236,128" -draw "rectangle 246,112 258,128" -draw "rectangle 234,150 248,180" \
  -draw "rectangle 286,126 298,142" -draw "rectangle 322,126 334,142" -draw "rectangle 302,150 318,180" \
  -fill '#C8B8A0' -draw "rectangle 0,180 360,192" \
  -fill '#2E6FA8' -draw "rectangle 0,192 360,240" \
  -fill '#9CC9F0' -draw "rectangle 30,204 90,208" -draw "rectangle 150,216 230,220" \
  -draw "rectangle 270,206 330,210" \
  -fill "$coral" -draw "polygon 110,214 170,214 160,230 120,230" \
  -fill "$cream" -draw "polygon 140,212 140,180 162,210" \
  "$tmp/town.png"

convert "$tmp/town.png" "${jpg_opts[@]}" "$out/puzzle_town.jpg"
convert "$tmp/town.png" -modulate 100,25 -fill white -colorize 55% "${jpg_opts[@]}" \
  "$out/puzzle_town_under.jpg"
k=1
for row in 0 1; do
  for col in 0 1 2; do
    convert "$tmp/town.png" -crop "120x120+$((col * 120))+$((row * 120))" +repage \
      "${png_opts[@]}" -define png:color-type=2 -define png:bit-depth=8 \
      "$out/puzzle_town_piece${k}_placed.png"
    convert "$tmp/town.png" -crop "120x120+$((col * 120))+$((row * 120))" +repage \
      -fill none -stroke "$cream" -strokewidth 3 -draw "rectangle 1,1 118,118" \
      "${png_opts[@]}" -define png:color-type=2 -define png:bit-depth=8 \
      "$out/puzzle_town_piece${k}.png"
    k=$((k + 1))
  done
done
