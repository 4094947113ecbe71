#!/usr/bin/env bash
# Draws the pictures of the world map, the region screens and the medallion with ImageMagick
# into data/images/, in the palette of scripts/make-pictures.sh. The outputs are committed:
# building and testing never run this script. Run it again (from any folder) only to change the
# pictures, and commit the script together with what it made.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/images"
mkdir -p "$out"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }

# The game's palette.
navy='#1B2A49'
sky='#3A7BD5'
pale='#9CC9F0'
gold='#F2C14E'
coral='#F06449'
leaf='#5BBA6F'
moss='#3E8E55'
cream='#FFF4E0'
grey='#7A8496'
silver='#C9D1DC'

png_opts=(-define png:exclude-chunks=date,time,tIME -strip)
jpg_opts=(-strip -sampling-factor 2x2 -quality 88)

# The world map, 800x600: an ocean with seven lands, each round the place of its location on
# the map screen (data/screens/map.xml): north_america (150,170), australia (640,420),
# south_america (230,390), europe (420,160), asia (580,190), africa (430,330), arctica (400,70).
convert -size 800x600 "gradient:$sky-$navy" \
  -fill "$cream" -draw "ellipse 400,60 300,34 0,360" \
  -fill "$leaf" -draw "ellipse 150,180 110,80 0,360" -draw "ellipse 95,120 50,40 0,360" \
  -fill "$moss" -draw "ellipse 235,395 55,100 0,360" \
  -fill "$leaf" -draw "ellipse 420,170 55,45 0,360" \
  -fill "$moss" -draw "ellipse 590,185 130,75 0,360" \
  -fill "$gold" -draw "ellipse 435,335 65,90 0,360" \
  -fill "$coral" -draw "ellipse 645,425 75,50 0,360" \
  -stroke "$pale" -strokewidth 2 -fill none \
  -draw "ellipse 400,300 390,290 0,360" \
  "${jpg_opts[@]}" "$out/world_map.jpg"

# A region's background, 800x600: its sky and one land colour; the level markers stand on it.
region() {  # name top bottom land
  convert -size 800x600 "gradient:$2-$3" \
    -fill "$4" -draw "ellipse 400,560 520,230 0,360" \
    -fill "$cream" -draw "circle 660,110 660,150" \
    -fill 'rgba(255,244,224,0.35)' -draw "ellipse 200,120 120,30 0,360" -draw "ellipse 520,80 90,22 0,360" \
    "${jpg_opts[@]}" "$out/region_$1.jpg"
}
region north_america "$pale" "$sky" "$leaf"
region australia "$gold" "$coral" "$coral"
region south_america "$pale" "$leaf" "$moss"
region europe "$sky" "$pale" "$leaf"
region asia "$coral" "$gold" "$moss"
region africa "$gold" "$cream" "$gold"
region arctica "$pale" "$cream" "$silver"

# A location's looks, 48x48 RGBA: a disc per state (locked grey with a bar, available blue,
# completed silver, expert gold) and a lighter highlighted copy.
location() {  # name fill ring extra
  convert -size 48x48 xc:none -fill "$2" -stroke "$3" -strokewidth 4 -draw "circle 24,24 24,4" \
    -stroke none ${4:+-fill "$3" -draw "$4"} \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/location_$1.png"
  convert "$out/location_$1.png" -modulate 135,110 \
    \( +clone -alpha extract -morphology dilate disk:2 \) -compose copy-opacity -composite \
    -fill none -stroke "$cream" -strokewidth 3 -draw "circle 24,24 24,1" \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/location_$1_hl.png"
}
location locked "$grey" "$navy" "rectangle 14,21 34,27"
location available "$sky" "$cream" "circle 24,24 24,16"
location completed "$silver" "$navy" "polygon 14,24 21,32 35,16 35,20 21,36 14,28"
location expert "$gold" "$navy" "polygon 24,10 28,20 38,20 30,27 33,38 24,31 15,38 18,27 10,20 20,20"

# The medallion, 160x160: a navy ring with seven hollows, and a part for each hollow in silver
# and in gold (36x36).
convert -size 160x160 xc:none -fill "$navy" -draw "circle 80,80 80,2" \
  -fill "$cream" -draw "circle 80,80 80,20" -fill "$navy" -draw "circle 80,80 80,26" \
  -fill "$coral" -draw "polygon 80,52 86,72 106,72 90,84 96,104 80,92 64,104 70,84 54,72 74,72" \
  -fill "$grey" \
  -draw "circle 82,26 82,42" -draw "circle 126,47 126,63" -draw "circle 137,94 137,110" \
  -draw "circle 106,132 106,148" -draw "circle 58,132 58,148" -draw "circle 27,94 27,110" \
  -draw "circle 38,47 38,63" \
  "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/medallion_ring.png"
for metal in gold silver; do
  colour="$gold"; [ "$metal" = silver ] && colour="$silver"
  convert -size 36x36 xc:none -fill "$colour" -stroke "$cream" -strokewidth 2 \
    -draw "circle 18,18 18,2" -stroke none -fill 'rgba(255,255,255,0.55)' -draw "circle 13,12 13,7" \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/medal_part_$metal.png"
done

# Level information panels: the awards won ("yes") and still open ("no"), 32x32, and the small
# pictures of a nonogram board of each size and of the other levels, 96x96.
award() {  # name colour symbol
  convert -size 32x32 xc:none -fill "$2" -stroke "$navy" -strokewidth 2 -draw "circle 16,16 16,2" \
    -stroke none -fill "$navy" -draw "$3" \
    "${png_opts[@]}" -define png:color-type=6 -define png:bit-depth=8 "$out/award_$1.png"
}
for won in yes no; do
  colour="$gold"; [ "$won" = no ] && colour="$grey"
  award "speed_$won" "$colour" "polygon 16,6 18,16 24,16 16,26 14,17 8,17"
  award "hint_$won" "$colour" "circle 16,14 16,8"
  award "error_$won" "$colour" "polygon 10,9 16,15 22,9 23,10 17,16 23,22 22,23 16,17 10,23 9,22 15,16 9,10"
done
board() {  # rows cols
  local draw=() step_r step_c r c
  step_r=$((80 / $1)); step_c=$((80 / $2))
  for ((r = 0; r < $1; r++)); do
    for ((c = 0; c < $2; c++)); do
      if (((r * 3 + c * 5) % 4 != 0)); then
        draw+=(-draw "rectangle $((8 + c * step_c)),$((8 + r * step_r)) $((7 + (c + 1) * step_c - 1)),$((7 + (r + 1) * step_r - 1))")
      fi
    done
  done
  convert -size 96x96 xc:"$cream" -stroke "$navy" -strokewidth 2 -fill none -draw "rectangle 1,1 94,94" \
    -stroke none -fill "$sky" "${draw[@]}" \
    "${png_opts[@]}" -define png:color-type=2 -define png:bit-depth=8 "$out/board_$1_$2.png"
}
board 5 5
board 10 10
board 10 15
board 15 15
convert -size 96x96 "gradient:$pale-$sky" -fill "$leaf" -draw "ellipse 48,96 60,34 0,360" \
  -fill "$gold" -draw "circle 70,26 70,36" -stroke "$navy" -strokewidth 2 -fill none \
  -draw "rectangle 1,1 94,94" \
  "${png_opts[@]}" -define png:color-type=2 -define png:bit-depth=8 "$out/level_small.png"
