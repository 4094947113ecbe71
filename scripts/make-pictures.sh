#!/usr/bin/env bash
# Draws the sample game's pictures with ImageMagick into data/images/.
# The outputs are committed: building and testing never run this script. Run it again (from any
# folder) only to change the pictures, and commit the script together with what it made.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/images"
mkdir -p "$out"
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }
[ -f "$bold" ] || { echo "needs fonts-dejavu-core ($bold)" >&2; exit 1; }

# The game's palette.
navy='#1B2A49'
sky='#3A7BD5'
pale='#9CC9F0'
gold='#F2C14E'
coral='#F06449'
leaf='#5BBA6F'
moss='#3E8E55'
cream='#FFF4E0'

# Files carry no time stamps or tool comments, so running the script twice gives the same bytes.
png_opts=(-define png:exclude-chunks=date,time,tIME -strip)
jpg_opts=(-strip -sampling-factor 2x2 -quality 88)

# Backdrop of the screens: an evening sky over rolling hills, a full 800x600 JPEG.
convert -size 800x600 "gradient:$navy-$sky" \
  -fill "$gold" -draw "circle 620,170 620,225" \
  -fill "$moss" -draw "ellipse 180,620 420,190 0,360" \
  -fill "$leaf" -draw "ellipse 620,650 460,210 0,360" \
  -fill "$moss" -draw "ellipse 420,690 330,140 0,360" \
  -fill "$cream" -draw "circle 120,90 121,90" -draw "circle 300,60 301,60" \
  -draw "circle 470,120 471,120" -draw "circle 740,60 741,60" -draw "circle 60,200 61,200" \
  "${jpg_opts[@]}" "$out/backdrop.jpg"

# Title logo: a gold plate with the product word, on a soft shadow of partial alpha (RGBA PNG).
convert -size 360x140 xc:none \
  -fill 'rgba(0,0,0,0.45)' -draw "roundrectangle 18,22 350,132 26,26" -blur 0x6 \
  -fill "$gold" -stroke "$navy" -strokewidth 4 -draw "roundrectangle 8,8 338,118 24,24" \
  -stroke none -fill "$navy" -font "$bold" -pointsize 56 -gravity center \
  -annotate -6-8 'Zimbrok' \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/logo.png"

# Cloud banner as a pair: the colours in sky.jpg, the shape in sky.png, whose red channel is the
# alpha (grey-scale mask: white opaque, black transparent, blurred edges in between).
convert -size 400x160 "gradient:white-$pale" "${jpg_opts[@]}" "$out/sky.jpg"
convert -size 400x160 xc:black -fill white \
  -draw "ellipse 110,100 80,45 0,360" -draw "ellipse 200,75 95,60 0,360" \
  -draw "ellipse 300,100 85,45 0,360" -draw "rectangle 40,100 360,140" \
  -blur 0x5 -colorspace gray "${png_opts[@]}" -define png:color-type=0 -define png:bit-depth=8 \
  "$out/sky.png"

# Medallion of the main screen, with 16 bits per channel: a gold disc with a navy rim and a
# star, its edge fading out.
convert -size 128x128 "radial-gradient:$cream-$gold" \
  \( -size 128x128 xc:black -fill white -draw "circle 64,64 64,12" \) \
  -alpha off -compose copy-opacity -composite \
  \( -size 128x128 xc:none -fill "$navy" -draw "circle 64,64 64,4" \) \
  +swap -compose over -composite \
  -fill "$coral" -draw "polygon 64,24 74,52 104,52 80,70 89,98 64,81 39,98 48,70 24,52 54,52" \
  -channel A -blur 0x1 +channel \
  "${png_opts[@]}" -depth 16 -define png:color-type=6 -define png:bit-depth=16 "$out/medallion.png"

# Button plate with a palette and one transparent palette entry (palette PNG with tRNS).
convert -size 160x48 xc:none +antialias \
  -fill "$coral" -stroke "$navy" -strokewidth 3 -draw "roundrectangle 2,2 157,45 14,14" \
  -stroke none -fill "$cream" -draw "roundrectangle 10,8 149,16 4,4" \
  -colors 8 \
  "${png_opts[@]}" "PNG8:$out/button.png"

# Mask of the transform demonstrations (data/widgets/transforms.xml): a hard-edged oval of full
# alpha on a transparent 32x24 card.
convert -size 32x24 xc:none +antialias -fill white -draw "ellipse 15.5,11.5 15.5,11.5 0,360" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/card_mask.png"

# Find-the-differences level (resource file data/res/diffs.xml): a 360x400 pond at dusk, and
# 40x40 patches cut from a changed copy of it at the places the level lists (x, y of each
# "diff"): a bird in the sky, a lit window, a flower on the bank. A patch laid over one copy
# makes that copy differ; once it is gone both copies agree again.
pond() {  # the picture, with the changes when $1 is "changed"
  local extra=()
  if [ "$1" = changed ]; then
    extra=(-stroke "$navy" -strokewidth 3 -fill none -draw "path 'M 254,84 Q 264,74 274,84 Q 284,74 294,84'"
      -stroke none -fill "$gold" -draw "rectangle 168,232 184,248"
      -fill "$coral" -draw "circle 80,330 80,320" -fill "$gold" -draw "circle 80,330 80,326")
  fi
  convert -size 360x400 "gradient:$sky-$pale" \
    -fill "$cream" -draw "circle 300,70 300,94" \
    -fill "$moss" -draw "ellipse 90,330 160,80 0,360" -fill "$leaf" -draw "ellipse 290,350 150,70 0,360" \
    -fill "$navy" -draw "ellipse 200,380 150,30 0,360" \
    -fill "$cream" -draw "rectangle 140,210 220,280" -fill "$coral" -draw "polygon 130,212 180,170 230,212" \
    -fill "$navy" -draw "rectangle 168,232 184,248" -draw "rectangle 190,250 206,280" \
    -fill "$moss" -draw "rectangle 40,220 50,290" -fill "$leaf" -draw "circle 45,210 45,180" \
    "${extra[@]}" "$2"
}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
pond plain "$tmp/plain.png"
pond changed "$tmp/changed.png"
convert "$tmp/plain.png" "${jpg_opts[@]}" "$out/diffs_pond.jpg"
# The patches: 1 and 3 lie on the first copy, 2 on the second (data/defs/level_defs.xml).
for patch in "1 254 64" "2 156 220" "3 60 310"; do
  set -- $patch
  convert "$tmp/changed.png" -crop "40x40+$2+$3" +repage "${png_opts[@]}" \
    -define png:color-type=2 -define png:bit-depth=8 "$out/diffs_pond_$1.png"
done

# Pointers (the "cursors" of the main data file), each hot spot at the tip the player aims with:
# the plain arrow at (1, 1); the nonogram tools' arrow, the same in the sky blue of the tools
# frame, at (1, 1); the hammer at the middle of its head, (10, 10).
arrow="polygon 1,1 1,19 6,14.5 9.5,22 12.5,20.5 9,13.5 15,13.5"
convert -size 24x24 xc:none -fill "$cream" -stroke "$navy" -strokewidth 1.5 -draw "$arrow" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/cursor_pointer.png"
convert -size 24x24 xc:none -fill '#40C0FF' -stroke "$navy" -strokewidth 1.5 -draw "$arrow" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/cursor_arrow.png"
convert -size 28x28 xc:none \
  -stroke "$navy" -strokewidth 6 -draw "line 10,10 26,26" \
  -stroke '#B5793A' -strokewidth 3.5 -draw "line 10,10 26,26" \
  -fill '#B8C4D0' -stroke "$navy" -strokewidth 1.5 -draw "polygon 19,6.5 13.5,1 1,13.5 6.5,19" \
  -fill none -stroke "$cream" -strokewidth 1 -draw "line 4,12.5 12.5,4" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/cursor_hammer.png"

# The tree game's leaves: one plate per figure of the sample tree, each its own colour, so that
# the player tells them apart before reading the name; and the tick a leaf shows when it is right.
tree_plate() {
  convert -size 110x44 xc:none -fill "$2" -stroke "$navy" -strokewidth 2 \
    -draw "roundrectangle 1,1 108,42 10,10" \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/tree_leaf_$1.png"
}
tree_plate zeus '#C8A03C'
tree_plate poseidon '#2F6FB0'
tree_plate ares '#B03A2E'
tree_plate gefest '#7A5230'
tree_plate idas '#2E8B57'
tree_plate protei '#168C8C'
tree_plate flegii '#8E44AD'
tree_plate garmonia '#D35C9E'
tree_plate alkiona '#5D7FD9'
tree_plate eidotea '#3C9D9B'
convert -size 24x24 xc:none -fill "$leaf" -stroke "$navy" -strokewidth 1.5 \
  -draw "circle 12,12 12,1" -fill none -stroke "$cream" -strokewidth 3 \
  -draw "polyline 6,12 10,17 18,7" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/tree_tick.png"
# Nonogram tools, 64x64 on a cream tile (resource file data/res/nonogram.xml): the arrow that
# fills a cell and the hammer that breaks it.
convert -size 64x64 xc:none \
  -fill "$cream" -stroke "$navy" -strokewidth 3 -draw "roundrectangle 2,2 61,61 10,10" \
  -stroke none -fill "$navy" -draw "polygon 18,12 18,50 28,40 36,56 43,53 35,37 48,37" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/tool_arrow.png"
convert -size 64x64 xc:none \
  -fill "$cream" -stroke "$navy" -strokewidth 3 -draw "roundrectangle 2,2 61,61 10,10" \
  -stroke none -fill "$moss" -draw "polygon 28,26 36,26 36,56 28,56" \
  -fill "$coral" -stroke "$navy" -strokewidth 2 -draw "roundrectangle 12,12 52,28 4,4" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/tool_hammer.png"
# A narrower button plate for the side column of the nonogram screen.
convert -size 120x44 xc:none +antialias \
  -fill "$coral" -stroke "$navy" -strokewidth 3 -draw "roundrectangle 2,2 117,41 12,12" \
  -stroke none -fill "$cream" -draw "roundrectangle 9,7 110,14 4,4" \
  -colors 8 \
  "${png_opts[@]}" "PNG8:$out/button_small.png"
# A medal of the statistics screens, 32x32: a gold disc with a navy rim and a coral star.
convert -size 32x32 xc:none \
  -fill "$gold" -stroke "$navy" -strokewidth 2 -draw "circle 16,16 16,2" \
  -stroke none -fill "$coral" -draw "polygon 16,6 19,13 26,13 20,18 22,25 16,21 10,25 12,18 6,13 13,13" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/medal.png"
