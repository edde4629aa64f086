#!/bin/sh
# Paints the splash picture (273 x 282, 24-bit): the name over a ruler and a set square.
set -e
out=${1:-Flash.png} # run from this folder; needs ImageMagick and fonts-wqy-microhei
ticks=""
x=24; i=0
while [ $x -le 248 ]; do
  if [ $((i % 10)) -eq 0 ]; then h=22; elif [ $((i % 5)) -eq 0 ]; then h=15; else h=9; fi
  ticks="$ticks line $x,176 $x,$((176 + h))"
  x=$((x + 4)); i=$((i + 1))
done
labels=""
n=0
for x in 24 64 104 144 184 224; do
  labels="$labels text $((x - 3)),212 '$n'"
  n=$((n + 1))
done
convert -size 273x282 gradient:'#FBFAF3-#E4E2D4' \
  -fill none -stroke '#8A8878' -draw 'rectangle 0,0 271,280' \
  -stroke '#C9C7B8' -draw 'rectangle 3,3 268,277' \
  -stroke none -fill '#2B4C7E' -font DejaVu-Sans-Bold -pointsize 40 \
  -draw "text 48,82 'Metrivo'" \
  -fill '#5A5848' -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc -pointsize 20 \
  -draw "text 76,118 '单位换算手册'" \
  -stroke '#2B4C7E' -strokewidth 1 -draw 'line 48,134 224,134' \
  -stroke '#A07820' -fill '#EFD27A' -draw 'roundrectangle 16,174 256,222 3,3' \
  -stroke '#3A3020' -strokewidth 1 -fill none -draw "$ticks" \
  -stroke none -fill '#3A3020' -font DejaVu-Sans -pointsize 10 -draw "$labels" \
  -fill '#6C6A5C' -font /usr/share/fonts/truetype/wqy/wqy-microhei.ttc -pointsize 12 \
  -draw "text 93,252 '长度 · 质量 · 面积'" \
  -type TrueColor -define png:color-type=2 -define png:bit-depth=8 "$out"
