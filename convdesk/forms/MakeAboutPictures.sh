#!/bin/sh
# Paints the About window's emblem (90 x 137) and the larger picture it opens (273 x 282),
# both 24-bit: a red seal with the emblem character 衡 over a ruler. Run from this folder;
# needs ImageMagick and fonts-wqy-microhei.
set -e
cjk=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
ruler() { # x0 y x1: tick marks every 4 pixels, longer every 5th
  t=""; x=$1; i=0
  while [ $x -le $3 ]; do
    if [ $((i % 5)) -eq 0 ]; then h=7; else h=4; fi
    t="$t line $x,$2 $x,$(($2 + h))"; x=$((x + 4)); i=$((i + 1))
  done
  echo "$t"
}
convert -size 90x137 gradient:'#FBFAF3-#E4E2D4' \
  -fill none -stroke '#8A8878' -draw 'rectangle 0,0 89,136' \
  -stroke none -fill '#B22222' -draw 'roundrectangle 12,10 77,75 6,6' \
  -fill '#FFFFFF' -font "$cjk" -pointsize 46 -gravity north -annotate +0+14 '衡' \
  -gravity northwest -fill '#EFD27A' -stroke '#A07820' -draw 'roundrectangle 6,88 83,104 2,2' \
  -stroke '#3A3020' -strokewidth 1 -fill none -draw "$(ruler 10 88 80)" \
  -stroke none -fill '#2B4C7E' -font DejaVu-Sans-Bold -pointsize 12 \
  -gravity north -annotate +0+113 'Metrivo' \
  -type TrueColor -define png:color-type=2 -define png:bit-depth=8 Emblem.png
convert -size 273x282 gradient:'#FBFAF3-#E4E2D4' \
  -fill none -stroke '#8A8878' -draw 'rectangle 0,0 271,281' \
  -stroke '#C9C7B8' -draw 'rectangle 3,3 268,278' \
  -stroke none -fill '#B22222' -draw 'roundrectangle 76,24 196,144 10,10' \
  -fill '#FFFFFF' -font "$cjk" -pointsize 88 -gravity north -annotate -1+30 '衡' \
  -fill '#5A5848' -pointsize 18 -annotate +0+156 '度 · 量 · 衡' \
  -gravity northwest -fill '#EFD27A' -stroke '#A07820' -draw 'roundrectangle 20,196 252,222 3,3' \
  -stroke '#3A3020' -strokewidth 1 -fill none -draw "$(ruler 24 196 248)" \
  -stroke none -fill '#2B4C7E' -font DejaVu-Sans-Bold -pointsize 16 \
  -gravity north -annotate +0+236 'Metrivo V1.2' \
  -type TrueColor -define png:color-type=2 -define png:bit-depth=8 Font.png
