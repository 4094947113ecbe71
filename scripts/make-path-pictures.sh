#!/usr/bin/env bash
# Draws the pictures of the path game with ImageMagick into data/images/: the two pieces (a
# straight line and a quarter turn), each in its two looks (off the path: a sand track on dark
# soil; on the path: bright water on grass), drawn at angle 0, where a line runs from the left
# edge to the right edge and a turn from the left edge to the bottom edge; and the arrows that
# mark where the path enters and leaves the board. A piece is 65 pixels square, so that its
# middle is a pixel and quarter turns about it keep every pixel on the grid.
# The outputs are committed; run it again only to change the pictures.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/images"
mkdir -p "$out"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }
png_opts=(-define png:exclude-chunks=date,time,tIME -strip -define png:color-type=6 -define png:bit-depth=8)

# piece name ground edge track track_edge shape: a 65x65 tile with a 21 px track through it.
piece() {
  local shape
  if [[ $6 == line ]]; then
    shape=(-draw "rectangle -6,22 70,42")
  else
    shape=(-draw "rectangle -6,22 42,42" -draw "rectangle 22,22 42,70")
  fi
  convert -size 65x65 xc:"$2" \
    -fill none -stroke "$3" -strokewidth 2 -draw "rectangle 1,1 63,63" \
    -stroke "$5" -strokewidth 6 -fill "$5" "${shape[@]}" \
    -stroke none -fill "$4" "${shape[@]}" \
    "${png_opts[@]}" "$out/$1.png"
}
piece path_line_normal '#5A4632' '#3C2E20' '#D9C27A' '#8C7440' line
piece path_turn_normal '#5A4632' '#3C2E20' '#D9C27A' '#8C7440' turn
piece path_line_correct '#3E6B3A' '#2A4A27' '#49B6F5' '#1C5E8C' line
piece path_turn_correct '#3E6B3A' '#2A4A27' '#49B6F5' '#1C5E8C' turn

# arrow name rotation: a 48x48 arrow pointing right, turned clockwise by the rotation.
arrow() {
  convert -size 48x48 xc:none -fill '#F2C14E' -stroke '#7A5A10' -strokewidth 2 \
    -draw "polygon 4,17 26,17 26,6 44,24 26,42 26,31 4,31" -rotate "$2" \
    "${png_opts[@]}" "$out/$1.png"
}
arrow path_arrow_right 0
arrow path_arrow_down 90
