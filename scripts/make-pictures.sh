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

# Second find-the-differences level ("lvl_20", data/res/diffs.xml): 360x400 ice floes on a cold
# sea under a pale sky. Changed copy: a gull in the sky above the mountains (dark on the pale
# sky, not on the dark slopes), a fish leaping between the floes, a seal resting on the lower
# floe; 40x40 patches cut where the level lists them.
floes() {  # the picture, with the changes when $1 is "changed"
  local extra=()
  if [ "$1" = changed ]; then
    extra=(-stroke "$navy" -strokewidth 3 -fill none -draw "path 'M 124,70 Q 132,60 140,70 Q 148,60 156,70'"
      -stroke none -fill "$coral" -draw "ellipse 270,240 12,6 0,360" -draw "polygon 280,240 290,232 290,248"
      -fill '#5A5A66' -draw "ellipse 80,318 16,8 0,360" -draw "circle 66,312 66,306")
  fi
  convert -size 360x400 "gradient:$pale-white" \
    -fill "$sky" -draw "rectangle 0,190 360,400" \
    -fill "$navy" -draw "polygon 0,190 60,120 110,170 170,100 240,160 300,110 360,170 360,190" \
    -fill white -draw "ellipse 90,250 70,22 0,360" -draw "ellipse 260,300 80,24 0,360" \
    -draw "ellipse 90,330 80,26 0,360" -draw "ellipse 270,370 60,18 0,360" \
    -fill "$pale" -draw "ellipse 90,256 70,10 0,180" -draw "ellipse 90,338 80,12 0,180" \
    -fill "$gold" -draw "circle 300,60 300,80" \
    "${extra[@]}" "$2"
}
floes plain "$tmp/plain20.png"
floes changed "$tmp/changed20.png"
convert "$tmp/plain20.png" "${jpg_opts[@]}" "$out/diffs_floes.jpg"
# 1 and 3 lie on the first copy, 2 on the second (data/defs/level_defs.xml).
for patch in "1 120 50" "2 250 220" "3 50 290"; do
  set -- $patch
  convert "$tmp/changed20.png" -crop "40x40+$2+$3" +repage "${png_opts[@]}" \
    -define png:color-type=2 -define png:bit-depth=8 "$out/diffs_floes_$1.png"
done

# Quiz icons ("img_QuizIcon_" + item, data/res/quiz.xml): 80x80 cream tiles, one clear shape
# each, so that the player tells them apart at a glance.
tile() {  # name, then the drawing arguments
  local name="$1"
  shift
  convert -size 80x80 xc:none -fill "$cream" -stroke "$navy" -strokewidth 3 \
    -draw "roundrectangle 2,2 77,77 12,12" -stroke none "$@" \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/quiz_$name.png"
}
tile cactus -fill "$moss" -draw "roundrectangle 34,14 46,70 6,6" \
  -draw "roundrectangle 18,30 28,52 5,5" -draw "rectangle 22,46 36,52" \
  -draw "roundrectangle 52,22 62,44 5,5" -draw "rectangle 44,38 58,44" \
  -fill '#B5793A' -draw "rectangle 26,68 54,74"
tile sun -fill "$gold" -stroke "$coral" -strokewidth 4 \
  -draw "line 40,8 40,72" -draw "line 8,40 72,40" -draw "line 17,17 63,63" -draw "line 63,17 17,63" \
  -stroke none -draw "circle 40,40 40,22"
tile snake -fill none -stroke "$leaf" -strokewidth 9 \
  -draw "path 'M 12,56 Q 24,30 36,50 T 60,44'" \
  -stroke none -fill "$leaf" -draw "circle 64,40 64,32" -fill "$navy" -draw "circle 66,37 66,35" \
  -fill "$coral" -draw "polygon 71,41 78,38 78,45"
tile kite -fill "$coral" -draw "polygon 40,8 62,34 40,58 18,34" \
  -fill "$gold" -draw "polygon 40,8 62,34 40,34" -draw "polygon 40,58 18,34 40,34" \
  -fill none -stroke "$navy" -strokewidth 2 -draw "path 'M 40,58 Q 30,66 40,70 T 44,76'"
tile lantern -fill "$navy" -draw "rectangle 34,8 46,16" \
  -fill "$coral" -draw "ellipse 40,42 22,26 0,360" \
  -fill "$gold" -draw "rectangle 28,14 52,20" -draw "rectangle 28,64 52,70" \
  -fill none -stroke "$gold" -strokewidth 2 -draw "line 40,20 40,64" -draw "ellipse 40,42 11,24 0,360"

# Restoration levels (data/res/restore.xml): a 560x360 picture R + "Final", the same with a gap
# where each 64x64 piece was cut (R + "Base"), the pieces themselves cut from the picture, each
# piece's outline for its gap (+ "Contur") and the mask over which the finished picture
# sparkles (R + "Mask"). The pieces' places are the "restore" items of data/defs/level_defs.xml.
restoration() {  # resource name, picture file; the pieces' places follow
  local name="$1" picture="$2"
  shift 2
  convert "$picture" "${jpg_opts[@]}" "$out/${name}_final.jpg"
  local gaps=() i=1
  for place in "$@"; do
    set -- $place
    gaps+=(-draw "rectangle $1,$2 $(($1 + 63)),$(($2 + 63))")
    convert "$picture" -crop "64x64+$1+$2" +repage -bordercolor "$navy" -border 0 \
      "${png_opts[@]}" -define png:color-type=2 -define png:bit-depth=8 "$out/${name}_piece$i.png"
    i=$((i + 1))
  done
  convert "$picture" -fill '#2A1C14' "${gaps[@]}" "${jpg_opts[@]}" "$out/${name}_base.jpg"
  convert -size 560x360 xc:white -colorspace gray "${png_opts[@]}" \
    -define png:color-type=0 -define png:bit-depth=8 "$out/${name}_mask.png"
}
# The outline every gap shows: a gold dashed square on a transparent card.
convert -size 64x64 xc:none -fill none -stroke "$gold" -strokewidth 3 \
  -draw "stroke-dasharray 8 5 rectangle 1.5,1.5 62.5,62.5" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/restore_contur.png"

# "lvl_6", a rock painting: ochre hunters, a deer and hand prints on a sandstone wall.
convert -size 560x360 "gradient:#E0B07A-#B07840" \
  -fill '#C89060' -draw "ellipse 120,300 200,40 0,360" -draw "ellipse 460,60 140,30 0,360" \
  -fill '#8A2E1A' -draw "circle 90,80 90,50" \
  -stroke '#8A2E1A' -strokewidth 6 -draw "line 232,150 232,200" -draw "line 232,200 216,236" \
  -draw "line 232,200 248,236" -draw "line 232,168 206,184" -draw "line 232,168 262,158" \
  -draw "line 262,158 300,150" -stroke none -fill '#8A2E1A' -draw "circle 232,140 232,130" \
  -fill '#5A2010' -draw "ellipse 380,290 44,20 0,360" -draw "polygon 418,282 446,262 452,272 424,294" \
  -stroke '#5A2010' -strokewidth 5 -draw "line 352,300 348,334" -draw "line 370,304 368,336" \
  -draw "line 396,304 398,336" -draw "line 412,300 418,334" -draw "line 446,262 440,244" \
  -draw "line 446,262 460,246" -stroke none \
  -fill '#F4E4C8' -draw "circle 492,212 492,196" -draw "roundrectangle 468,178 476,204 4,4" \
  -draw "roundrectangle 480,170 488,200 4,4" -draw "roundrectangle 494,170 502,200 4,4" \
  -draw "roundrectangle 507,176 515,204 4,4" -draw "roundrectangle 516,204 530,212 4,4" \
  "$tmp/rock.png"
restoration restore_rock "$tmp/rock.png" "200 150" "340 260" "460 180"

# "lvl_21", an aurora: green and violet veils over snowy mountains and a lit cabin.
convert -size 560x360 "gradient:#0A1030-#1B2A49" \
  -fill none -stroke '#5BE08F' -strokewidth 18 -draw "path 'M 0,120 Q 140,40 280,110 Q 420,180 560,90'" \
  -stroke '#B48CF0' -strokewidth 10 -draw "path 'M 0,160 Q 160,90 300,150 Q 440,210 560,130'" \
  -stroke none -fill white -draw "circle 60,30 61,30" -draw "circle 400,40 401,40" \
  -draw "circle 500,20 501,20" -draw "circle 220,24 221,24" \
  -fill '#DDE6F0' -draw "polygon 0,300 120,180 220,280 320,170 460,290 560,200 560,360 0,360" \
  -fill '#8A5A3A' -draw "rectangle 220,270 300,320" -fill "$coral" -draw "polygon 210,272 260,236 310,272" \
  -fill "$gold" -draw "rectangle 236,286 256,304" -draw "rectangle 268,286 288,304" \
  -fill '#F8FBFF' -draw "ellipse 380,330 120,20 0,360" \
  "$tmp/aurora.png"
restoration restore_aurora "$tmp/aurora.png" "100 50" "228 250" "420 100"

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

# The satchel game (data/res/satchel.xml). The bag, 280x300: a handle, a leather body whose
# 4 x 3 slots of 60 px start 20 px right and 60 px down from its corner (the levels' "init_x",
# "init_y" less the bag's place on the screen), and a pocket below that holds the level timer.
convert -size 280x300 xc:none \
  -fill none -stroke '#5A3418' -strokewidth 8 -draw "arc 80,6 200,80 180,360" \
  -fill '#8B5A2B' -stroke "$navy" -strokewidth 3 -draw "roundrectangle 2,40 277,258 18,18" \
  -fill '#5A3418' -stroke '#3A2010' -strokewidth 2 -draw "rectangle 18,58 262,242" \
  -stroke '#B98A55' -strokewidth 1 \
  -draw "line 80,60 80,240" -draw "line 140,60 140,240" -draw "line 200,60 200,240" \
  -draw "line 20,120 260,120" -draw "line 20,180 260,180" \
  -fill '#8B5A2B' -stroke "$navy" -strokewidth 3 -draw "roundrectangle 70,256 210,297 10,10" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/satchel_bag.png"
# An element: one rounded 60 px block per cell of its shape ("row,col" pairs), in its colour.
satchel_piece() {  # name width height colour cells...
  local name=$1 w=$2 h=$3 colour=$4
  shift 4
  local draws=() cell r c
  for cell in "$@"; do
    r=${cell%,*}
    c=${cell#*,}
    draws+=(-draw "roundrectangle $((c * 60 + 2)),$((r * 60 + 2)) $((c * 60 + 57)),$((r * 60 + 57)) 8,8")
  done
  convert -size "${w}x${h}" xc:none -fill "$colour" -stroke "$navy" -strokewidth 3 "${draws[@]}" \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/satchel_$name.png"
}
# "Market" (level 11): an L of four, a square, a column of three and a single block.
satchel_piece lvl_11_item1 180 120 "$coral" 0,0 0,1 0,2 1,0
satchel_piece lvl_11_item2 120 120 "$sky" 0,0 0,1 1,0 1,1
satchel_piece lvl_11_item3 60 180 "$leaf" 0,0 1,0 2,0
satchel_piece lvl_11_item4 60 60 "$gold" 0,0
# "Bazaar" (level 18): a row of four, a hook of four, a pair standing and a pair lying.
satchel_piece lvl_18_item1 240 60 '#8E44AD' 0,0 0,1 0,2 0,3
satchel_piece lvl_18_item2 180 120 '#D35C9E' 0,0 1,0 1,1 1,2
satchel_piece lvl_18_item3 60 120 "$pale" 0,0 1,0
satchel_piece lvl_18_item4 120 60 '#C8A03C' 0,0 0,1
