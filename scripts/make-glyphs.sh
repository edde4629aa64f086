#!/usr/bin/env bash
# Draws the main window's glyphs (16x16 ones drawn at 64x64, then scaled down, and again at
# 32x32 as <name>_2x for screens of twice the density) into convdesk/forms/glyphs/. The PNGs are committed; run this only to change them.
set -euo pipefail
out="$(cd "$(dirname "$0")/.." && pwd)/convdesk/forms/glyphs"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf

glyph() { # name, then convert drawing arguments on a 64x64 transparent canvas
    local name=$1; shift
    convert -size 64x64 xc:none "$@" -filter Box -resize 16x16 "PNG32:$out/$name.png"
    convert -size 64x64 xc:none "$@" -filter Box -resize 32x32 "PNG32:$out/${name}_2x.png"
}

# 0 swap: two opposed arrows
glyph swap -fill '#1f5fa8' -stroke none \
    -draw "polygon 6,20 22,6 22,14 58,14 58,26 22,26 22,34" \
    -fill '#c0392b' -draw "polygon 58,44 42,30 42,38 6,38 6,50 42,50 42,58"
# 1 unit search: magnifier over a ruler tick mark
glyph find_unit -fill none -stroke '#2d4f7c' -strokewidth 7 -draw "circle 26,26 26,8" \
    -strokewidth 10 -draw "line 40,40 58,58" -stroke '#2d4f7c' -strokewidth 4 \
    -draw "line 16,26 36,26" -draw "line 20,20 20,32" -draw "line 32,20 32,32"
# 2 category search: magnifier over a list
glyph find_category -fill none -stroke '#2d4f7c' -strokewidth 7 -draw "circle 26,26 26,8" \
    -strokewidth 10 -draw "line 40,40 58,58" -stroke '#8a5a00' -strokewidth 4 \
    -draw "line 16,20 36,20" -draw "line 16,27 36,27" -draw "line 16,34 30,34"
# 3 cut: scissors
glyph cut -fill none -stroke '#444444' -strokewidth 6 -draw "line 20,6 40,44" \
    -draw "line 44,6 24,44" -stroke '#b03030' -draw "circle 18,50 18,40" -draw "circle 46,50 46,40"
# 4 copy: two sheets
glyph copy -fill white -stroke '#3a3a3a' -strokewidth 4 -draw "rectangle 6,6 38,44" \
    -draw "rectangle 24,20 58,58" -strokewidth 3 -draw "line 31,32 51,32" -draw "line 31,41 51,41" \
    -draw "line 31,50 46,50"
# 5 paste: clipboard with a sheet
glyph paste -fill '#b07a2a' -stroke '#5a3a10' -strokewidth 3 -draw "roundrectangle 6,10 46,60 4,4" \
    -fill '#d0d0d0' -draw "rectangle 16,4 36,14" -fill white -stroke '#3a3a3a' \
    -draw "rectangle 26,26 58,60"
# 6 units: a ruler
glyph units -fill '#f2c14e' -stroke '#7a5a10' -strokewidth 3 \
    -draw "polygon 4,44 44,4 60,20 20,60" -stroke '#5a4010' -strokewidth 3 \
    -draw "line 16,32 22,38" -draw "line 24,24 28,28" -draw "line 32,16 38,22" -draw "line 40,8 44,12"
# 7 categories: stacked folders
glyph categories -fill '#e8b04a' -stroke '#7a5010' -strokewidth 3 \
    -draw "polygon 4,14 22,14 28,20 58,20 58,56 4,56" -fill '#f6d27a' \
    -draw "polygon 4,28 58,28 58,56 4,56"
# 8 help: question mark in a blue disc
glyph help -fill '#1f5fa8' -stroke none -draw "circle 32,32 32,2" -fill white \
    -font "$font" -pointsize 46 -gravity center -annotate +0+2 "?"
# 9 calculator
glyph calculator -fill '#5b6770' -stroke '#2c3338' -strokewidth 3 -draw "roundrectangle 10,2 54,62 6,6" \
    -fill '#cfe8c8' -draw "rectangle 16,8 48,22" -fill white -stroke none \
    -draw "rectangle 16,28 24,36" -draw "rectangle 28,28 36,36" -draw "rectangle 40,28 48,36" \
    -draw "rectangle 16,40 24,48" -draw "rectangle 28,40 36,48" -draw "rectangle 40,40 48,48" \
    -draw "rectangle 16,52 36,58" -fill '#e07a30' -draw "rectangle 40,52 48,58"
# 10 money: yuan sign on a coin
glyph money -fill '#d9a520' -stroke '#8a6500' -strokewidth 3 -draw "circle 32,32 32,3" \
    -fill '#6a4a00' -stroke none -font "$font" -pointsize 44 -gravity center -annotate +0+1 "¥"
# 11 temperature: thermometer
glyph temperature -fill white -stroke '#555555' -strokewidth 4 -draw "roundrectangle 24,2 40,46 8,8" \
    -fill '#d03030' -draw "circle 32,50 32,38" -stroke none -draw "rectangle 28,22 36,46"
# the arrow between the input and the result box
glyph arrow -fill '#972938' -stroke none -draw "polygon 4,24 36,24 36,10 60,32 36,54 36,40 4,40"
# the "more" button of a menu bar or tool bar too narrow for its commands: two chevrons,
# 8x8, pixel by pixel (x,y), pointing right and pointing down
more() {
    local name=$1; shift
    local draw=()
    for p in "$@"; do draw+=(-draw "point $p"); done
    convert -size 8x8 xc:none -fill '#3c3c3c' "${draw[@]}" "PNG32:$out/$name.png"
}
more more_h 0,0 3,0 1,1 4,1 2,2 5,2 3,3 6,3 2,4 5,4 1,5 4,5 0,6 3,6
more more_v 0,0 0,3 1,1 1,4 2,2 2,5 3,3 3,6 4,2 4,5 5,1 5,4 6,0 6,3
