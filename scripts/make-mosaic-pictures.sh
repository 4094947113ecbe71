#!/usr/bin/env bash
# Draws the pictures of the mosaic games with ImageMagick into data/images/: one 800x600 scene
# per location that opens with a large mosaic, the 500x500 pictures of the mosaic and the
# rotated tiles, and for each picture its mat (the plate the cells lie on, named picture+"Mat").
# The outputs are committed; run it again only to change the pictures.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/data/images"
mkdir -p "$out"
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }
jpg_opts=(-strip -sampling-factor 2x2 -quality 88)

# The mat: a dark plate with the grid of the board's cells faintly drawn. The cells are
# width div cols by height div rows, as the board cuts them (the layout in data/ini/Zimbrok.ini).
mat() {  # name width height cols rows
  local lines=() i
  for ((i = 1; i < $4; ++i)); do lines+=(-draw "line $((i * ($2 / $4))),0 $((i * ($2 / $4))),$3"); done
  for ((i = 1; i < $5; ++i)); do lines+=(-draw "line 0,$((i * ($3 / $5))) $2,$((i * ($3 / $5)))"); done
  convert -size "$2x$3" xc:'#22304F' -stroke '#3A4A6E' -strokewidth 2 "${lines[@]}" \
    "${jpg_opts[@]}" "$out/$1Mat.jpg"
}

# Australia: a red rock under a hot sky, desert and a kangaroo-less horizon.
convert -size 800x600 gradient:'#F7B267-#F4845F' \
  -fill '#FFE66D' -draw "circle 640,120 640,180" \
  -fill '#D9734E' -draw "rectangle 0,380 800,600" \
  -fill '#A23E2C' -draw "roundrectangle 180,250 620,420 90,90" \
  -fill '#7A2A1E' -draw "ellipse 400,415 230,18 0,360" \
  -fill '#5B8C3A' -draw "ellipse 90,470 50,28 0,360" -draw "ellipse 720,500 60,30 0,360" \
  "${jpg_opts[@]}" "$out/big_australia.jpg"
# South America: snowy peaks over a green valley and a winding river.
convert -size 800x600 gradient:'#8EC5FC-#E0F0FF' \
  -fill '#6B7A8F' -draw "polygon 0,420 180,140 360,420" -draw "polygon 260,420 480,90 700,420" \
  -draw "polygon 560,420 720,200 800,300 800,420" \
  -fill white -draw "polygon 150,200 180,140 212,200" -draw "polygon 440,160 480,90 522,160" \
  -fill '#4CAF50' -draw "rectangle 0,410 800,600" \
  -fill '#2E86DE' -draw "polygon 380,410 430,410 520,600 380,600 330,500" \
  "${jpg_opts[@]}" "$out/big_south_america.jpg"
# Europe: a castle with towers and flags on a hill.
convert -size 800x600 gradient:'#A1C4FD-#C2E9FB' \
  -fill '#5BBA6F' -draw "ellipse 400,640 520,220 0,360" \
  -fill '#B0A999' -draw "rectangle 250,260 550,450" -draw "rectangle 210,180 290,450" \
  -draw "rectangle 510,180 590,450" -draw "rectangle 360,140 440,450" \
  -fill '#8C1C13' -draw "polygon 200,180 250,100 300,180" -draw "polygon 500,180 550,100 600,180" \
  -draw "polygon 350,140 400,60 450,140" \
  -fill '#3B2F2F' -draw "roundrectangle 370,360 430,450 20,20" \
  -fill '#F2C14E' -draw "rectangle 400,30 440,50" -stroke '#3B2F2F' -draw "line 400,30 400,62" \
  "${jpg_opts[@]}" "$out/big_europe.jpg"
# Asia: a pagoda before a red sun and a mountain.
convert -size 800x600 gradient:'#FDEBD0-#F5CBA7' \
  -fill '#E74C3C' -draw "circle 400,200 400,330" \
  -fill '#7F8C8D' -draw "polygon 0,450 250,230 520,450" \
  -fill '#1E3D59' -draw "rectangle 360,300 440,480" \
  -fill '#C0392B' -draw "polygon 300,310 400,250 500,310" -draw "polygon 310,370 400,320 490,370" \
  -draw "polygon 320,430 400,385 480,430" \
  -fill '#6AB04C' -draw "rectangle 0,470 800,600" \
  "${jpg_opts[@]}" "$out/big_asia.jpg"
# Africa: a savannah at sunset with an acacia tree and a giraffe's neck.
convert -size 800x600 gradient:'#F39C12-#F7DC6F' \
  -fill '#FAD7A0' -draw "circle 200,330 200,390" \
  -fill '#B7950B' -draw "rectangle 0,400 800,600" \
  -fill '#4E342E' -draw "rectangle 540,250 560,420" -draw "ellipse 550,240 150,40 0,360" \
  -fill '#D4AC0D' -draw "rectangle 250,260 270,420" -draw "ellipse 262,250 26,16 0,360" \
  -draw "ellipse 300,400 70,30 0,360" \
  "${jpg_opts[@]}" "$out/big_africa.jpg"
# Arctica: icebergs on a dark sea under green northern lights, an igloo on the ice.
convert -size 800x600 gradient:'#0B1F3A-#1F4E79' \
  -fill '#2ECC71' -draw "ellipse 400,120 420,40 0,360" -fill '#58D68D' -draw "ellipse 300,170 300,20 0,360" \
  -fill '#0E2A47' -draw "rectangle 0,420 800,600" \
  -fill '#E8F8FF' -draw "polygon 60,430 160,260 260,430" -draw "polygon 520,430 640,300 760,430" \
  -draw "rectangle 0,480 800,600" \
  -fill '#D6EAF8' -draw "ellipse 380,500 110,80 180,360" \
  -fill '#34495E' -draw "ellipse 380,500 30,40 180,360" \
  "${jpg_opts[@]}" "$out/big_arctica.jpg"
# Each location's board: its "mosaic_level_params" rows and cols.
mat big_australia 800 600 2 2
mat big_south_america 800 600 3 2
mat big_europe 800 600 3 3
mat big_asia 800 600 3 3
mat big_africa 800 600 4 3
mat big_arctica 800 600 4 3

# The mosaic: a lighthouse on a rock by the sea.
convert -size 500x500 gradient:'#74B9FF-#DFF3FF' \
  -fill '#0984E3' -draw "rectangle 0,330 500,500" \
  -fill '#636E72' -draw "ellipse 250,360 150,50 0,360" \
  -fill white -draw "polygon 210,340 230,120 270,120 290,340" \
  -fill '#D63031' -draw "polygon 215,290 221,230 279,230 285,290" -draw "polygon 225,180 228,150 272,150 275,180" \
  -fill '#FDCB6E' -draw "rectangle 232,90 268,120" -fill '#2D3436' -draw "polygon 225,90 250,60 275,90" \
  -fill '#FFEAA7' -draw "polygon 268,100 470,60 470,140" \
  "${jpg_opts[@]}" "$out/mosaic_lighthouse.jpg"
mat mosaic_lighthouse 500 500 2 2
# The rotated tiles: a sailing boat on the waves under the sun.
convert -size 500x500 gradient:'#FFEAA7-#81ECEC' \
  -fill '#FDCB6E' -draw "circle 400,100 400,150" \
  -fill '#0984E3' -draw "rectangle 0,340 500,500" \
  -fill '#6C5CE7' -draw "polygon 120,330 380,330 340,390 160,390" \
  -fill white -draw "polygon 245,90 245,320 130,320" -fill '#FF7675' -draw "polygon 255,120 255,320 360,320" \
  -stroke '#2D3436' -strokewidth 5 -draw "line 250,80 250,330" \
  "${jpg_opts[@]}" "$out/rotate_boat.jpg"
mat rotate_boat 500 500 3 3
