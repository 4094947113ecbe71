#!/usr/bin/env bash
# Draws the reaction card game's pictures with ImageMagick into data/images/ (resources in
# data/res/reaction.xml). The outputs are committed: building and testing never run this
# script. Run it again (from any folder) only to change the pictures, and commit the script
# together with what it made.
#
# Good cards are pale with a green frame and a fish, each fish its own colour; bad cards are
# dark red with a black frame and a grey piece of junk, so the two kinds differ at a glance.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/images"
mkdir -p "$out"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }

navy='#1B2A49'
gold='#F2C14E'
cream='#FFF4E0'
leaf='#5BBA6F'
moss='#3E8E55'
junk='#9AA3AD'

# No time stamps or tool comments: running the script twice gives the same bytes.
png_opts=(-strip -define png:exclude-chunks=date,time,tIME -define png:color-type=6 -define png:bit-depth=8)

# The mat: a sea-green cloth with a light seam, 800x455.
convert -size 800x455 xc:none \
  -fill '#1F6F6B' -stroke '#0E3B39' -strokewidth 6 -draw "roundrectangle 3,3 796,451 24,24" \
  -fill none -stroke '#5FB3A8' -strokewidth 2 -draw "roundrectangle 16,16 783,438 16,16" \
  "${png_opts[@]}" "$out/reaction_mat.png"

# The back every card shares: navy with a gold lozenge.
convert -size 104x124 xc:none \
  -fill "$navy" -stroke "$gold" -strokewidth 3 -draw "roundrectangle 2,2 101,121 10,10" \
  -fill none -stroke "$gold" -strokewidth 2 -draw "polygon 52,18 86,62 52,106 18,62" \
  -fill "$gold" -stroke none -draw "circle 52,62 52,54" \
  "${png_opts[@]}" "$out/reaction_card_back.png"

# Good cards: a fish of colour $2 facing left on a pale card.
good_card() {
  convert -size 104x124 xc:none \
    -fill "$cream" -stroke "$moss" -strokewidth 5 -draw "roundrectangle 3,3 100,120 10,10" \
    -fill "$2" -stroke "$navy" -strokewidth 2 \
    -draw "ellipse 46,62 28,16 0,360" -draw "polygon 70,62 92,44 92,80" \
    -fill "$navy" -stroke none -draw "circle 30,57 30,53" \
    -fill none -stroke "$navy" -strokewidth 1.5 -draw "arc 46,48 62,76 110,250" \
    "${png_opts[@]}" "$out/reaction_card_1_$1.png"
}
good_card 1 '#F28C28'
good_card 2 '#3A7BD5'
good_card 3 '#E84A5F'
good_card 4 '#F2C14E'
good_card 5 '#8E44AD'
good_card 6 '#2EAD8B'
good_card 7 '#D35C9E'
good_card 8 '#7FB800'
good_card 9 '#B0B8C0'

# Bad cards: a grey piece of junk (the ImageMagick drawing after the number) on a dark red card.
bad_card() {
  local number="$1"
  shift
  convert -size 104x124 xc:none \
    -fill '#7A1F1F' -stroke '#000000' -strokewidth 5 -draw "roundrectangle 3,3 100,120 10,10" \
    -fill "$junk" -stroke '#222222' -strokewidth 2 "$@" \
    "${png_opts[@]}" "$out/reaction_card_0_$number.png"
}
bad_card 1 -draw "roundrectangle 30,34 74,92 6,6"                              # a can
bad_card 2 -draw "polygon 44,26 60,26 60,44 72,56 72,98 32,98 32,56 44,44"     # a bottle
bad_card 3 -draw "polygon 34,28 54,28 54,72 82,78 82,96 34,96"                 # a boot
bad_card 4 -fill none -strokewidth 12 -draw "circle 52,62 52,36"               # a tyre
bad_card 5 -draw "rectangle 28,56 76,68" -draw "circle 28,56 28,48" \
  -draw "circle 28,68 28,60" -draw "circle 76,56 76,48" -draw "circle 76,68 76,60"  # a bone
bad_card 6 -draw "polygon 52,26 82,62 52,98 22,62"                             # a stone
bad_card 7 -draw "polygon 30,38 74,38 68,98 36,98" -draw "rectangle 26,30 78,38"   # a bucket
bad_card 8 -strokewidth 8 -draw "line 30,34 74,90" -draw "line 74,34 30,90"    # sticks

# The fish that flies to the seagull.
convert -size 64x40 xc:none \
  -fill '#F28C28' -stroke "$navy" -strokewidth 2 \
  -draw "ellipse 26,20 20,11 0,360" -draw "polygon 44,20 62,6 62,34" \
  -fill "$navy" -stroke none -draw "circle 14,17 14,14" \
  "${png_opts[@]}" "$out/reaction_fish.png"

# The seagull, four frames of 140x140 side by side: the beak opens, snaps shut, and rests.
gull_frame() {  # $1 frame file, $2 how far the lower beak drops
  convert -size 140x140 xc:none \
    -fill "$cream" -stroke "$navy" -strokewidth 2 \
    -draw "ellipse 84,96 44,30 0,360" -draw "circle 64,50 64,22" \
    -fill '#C9D1D9' -draw "polygon 96,82 136,70 124,110" \
    -fill "$gold" -draw "polygon 38,46 4,50 38,56" -draw "polygon 38,56 6,$((56 + $2)) 40,62" \
    -fill "$navy" -stroke none -draw "circle 58,42 58,37" \
    -fill "$gold" -stroke "$navy" -strokewidth 2 -draw "line 76,124 72,136" -draw "line 92,124 96,136" \
    "${png_opts[@]}" "$1"
}
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
gull_frame "$tmp/0.png" 0
gull_frame "$tmp/1.png" 14
gull_frame "$tmp/2.png" 24
gull_frame "$tmp/3.png" 4
convert "$tmp/0.png" "$tmp/1.png" "$tmp/2.png" "$tmp/3.png" +append \
  "${png_opts[@]}" "$out/reaction_seagull.png"
