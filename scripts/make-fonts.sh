#!/usr/bin/env bash
# Renders the sample game's bitmap fonts from DejaVu (fonts-dejavu-core) with ImageMagick:
# for each font a sheet of glyph cells in data/fonts/ and its resource entry, with the glyph
# rectangles as "symbols", in the resource file data/res/fonts.xml.
# The outputs are committed: building and testing never run this script. Run it again (from any
# folder) only to change the fonts, and commit the script together with what it made.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dejavu=/usr/share/fonts/truetype/dejavu
command -v convert >/dev/null || { echo "needs ImageMagick (convert)" >&2; exit 1; }
[ -d "$dejavu" ] || { echo "needs fonts-dejavu-core ($dejavu)" >&2; exit 1; }
mkdir -p "$root/data/fonts" "$root/data/res"

# The sheets are made from DejaVu: its licence notice ships beside them (and so is installed
# with the data).
{
  echo "The bitmap fonts of this folder (digits.png, text.png) are rendered from the DejaVu fonts"
  echo "(scripts/make-fonts.sh). The DejaVu fonts' copyright and licence notice follows."
  echo
  cat /usr/share/doc/fonts-dejavu-core/copyright
} >"$root/data/fonts/LICENSE-DejaVu.txt"

sheet_width=512
gap=1 # empty pixels between cells, so that smoothed drawing never picks up a neighbour

# Text of one character as ImageMagick's annotate reads it (it expands "%", "\" and a leading "@").
annotate_text() {
  local ch="$1"
  case "$ch" in
    '%') printf '%%%%' ;;
    '\') printf '\\\\' ;;
    '@') printf '\\@' ;;
    *) printf '%s' "$ch" ;;
  esac
}

# Horizontal advance (whole pixels, rounded up) of text in a font and size.
advance_of() {
  local font="$1" size="$2" text="$3"
  convert -debug annotate xc: -font "$font" -pointsize "$size" -annotate 0 "$text" null: 2>&1 |
    sed -n 's/.*; width: \([0-9.]*\); height: .*/\1/p' | head -n1 |
    awk '{ w = int($1); if (w < $1) w++; print w }'
}

# Vertical metrics of a font: "ascent descent" in whole pixels (descent positive).
vertical_metrics() {
  local font="$1" size="$2"
  convert -debug annotate xc: -font "$font" -pointsize "$size" -annotate 0 'Ag' null: 2>&1 |
    sed -n 's/.*; ascent: \([-0-9.]*\); descent: \([-0-9.]*\);.*/\1 \2/p' | head -n1 |
    awk '{ a = int($1); if (a < $1) a++; d = -$2; e = int(d); if (e < d) e++; print a, e }'
}

# make_font NAME FONTFILE SIZE COLOUR CODES...: writes data/fonts/NAME.png and appends the
# font's "resource" element to $entries.
make_font() {
  local name="$1" font="$dejavu/$2" size="$3" colour="$4"
  shift 4
  read -r ascent descent < <(vertical_metrics "$font" "$size")
  local height=$((ascent + descent))
  local x=0 y=0 draws=() symbols=""
  for code in "$@"; do
    local ch width
    ch="$(printf "\\U$(printf '%08x' "$code")")"
    if [ "$code" -eq 32 ]; then
      # A lone space measures nothing; take it between two letters.
      width=$(($(advance_of "$font" "$size" 'a a') - $(advance_of "$font" "$size" 'aa')))
    else
      width="$(advance_of "$font" "$size" "$(annotate_text "$ch")")"
    fi
    [ -n "$width" ] || { echo "no metrics for character $code in $font" >&2; exit 1; }
    if [ $((x + width)) -gt "$sheet_width" ]; then
      x=0
      y=$((y + height + gap))
    fi
    if [ "$code" -ne 32 ] && [ "$code" -ne 160 ]; then
      draws+=(-annotate "+$x+$((y + ascent))" "$(annotate_text "$ch")")
    fi
    symbols+="        <symbol scancode=\"$code\" left=\"$x\" top=\"$y\" width=\"$width\" height=\"$height\"/>"$'\n'
    x=$((x + width + gap))
  done
  local sheet_height=$((y + height))
  convert -size "${sheet_width}x${sheet_height}" xc:none -font "$font" -pointsize "$size" \
    -fill "$colour" "${draws[@]}" -define png:exclude-chunks=date,time,tIME -strip \
    -define png:color-type=6 -define png:bit-depth=8 "$root/data/fonts/$name.png"
  entries+="    <resource name=\"font_$name\" type=\"FontResource\" file=\"data\\fonts\\$name.png\" format=\"png\">"$'\n'
  entries+="      <symbols>"$'\n'"$symbols""      </symbols>"$'\n'"    </resource>"$'\n'
}

entries=""

# Body text: white, so that it can also serve as a mask for coloured text; printable ASCII and
# the Latin-1 letters and signs (160-255) the languages need, then the letters players type in
# their names beyond those: Latin Extended-A (256-383), s and t with comma below (536-539), the
# Greek (902-974) and the Cyrillic (1024-1119) alphabets.
greek="902 $(seq 904 906) 908 $(seq 910 929) $(seq 931 974)"
make_font text DejaVuSans.ttf 18 white $(seq 32 126) $(seq 160 255) $(seq 256 383) \
  $(seq 536 539) $greek $(seq 1024 1119)

# Scores and counters: large gold digits and the few signs numbers are written with.
make_font digits DejaVuSans-Bold.ttf 32 '#F2C14E' 32 37 43 45 46 47 48 49 50 51 52 53 54 55 56 57 58 120

{
  echo '<resources>'
  echo '  <!-- Made by scripts/make-fonts.sh: change the script and run it again. -->'
  echo '  <content>'
  printf '%s' "$entries"
  echo '    <!-- Numbers in the digits font, any other character in the text font. -->'
  echo '    <resource name="font_score" type="FontSubstituteResource" fonts="font_digits,font_text"/>'
  echo '  </content>'
  echo '</resources>'
} >"$root/data/res/fonts.xml"
