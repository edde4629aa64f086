#!/bin/sh
# Draws the three programs' icons on a 48 x 48 grid: each as SVG (the scalable icon) and as
# a 48 x 48 PNG painted by ImageMagick from the same shapes. Run from this folder.
set -e
bg='#2B4C7E'; gold='#EFD27A'; brown='#A07820'; red='#D9383A'

# ConvDesk: a ruler under a double arrow.
ticks=""; svgticks=""
for x in 10 14 18 22 26 30 34 38; do
  if [ $(( (x - 10) % 8 )) -eq 0 ]; then h=33; else h=30; fi
  ticks="$ticks line $x,26 $x,$h"
  svgticks="$svgticks<line x1=\"$x\" y1=\"26\" x2=\"$x\" y2=\"$h\"/>"
done
cat > icons/cn.metrivo.ConvDesk.svg <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <rect x="2" y="2" width="44" height="44" rx="8" fill="$bg"/>
  <rect x="6" y="26" width="36" height="12" rx="2" fill="$gold" stroke="$brown"/>
  <g stroke="#3A3020" stroke-width="1">$svgticks</g>
  <line x1="14" y1="14" x2="34" y2="14" stroke="#FFFFFF" stroke-width="3"/>
  <polygon points="40,14 32,8 32,20" fill="#FFFFFF"/>
  <polygon points="8,14 16,8 16,20" fill="#FFFFFF"/>
</svg>
SVG
convert -size 48x48 xc:none -fill "$bg" -draw 'roundrectangle 2,2 45,45 8,8' \
  -fill "$gold" -stroke "$brown" -draw 'roundrectangle 6,26 41,37 2,2' \
  -stroke '#3A3020' -strokewidth 1 -draw "$ticks" \
  -stroke '#FFFFFF' -strokewidth 3 -draw 'line 14,14 34,14' -stroke none -fill '#FFFFFF' \
  -draw 'polygon 40,14 32,8 32,20' -draw 'polygon 8,14 16,8 16,20' \
  icons/cn.metrivo.ConvDesk-48.png

# TempTool: a thermometer.
cat > icons/cn.metrivo.TempTool.svg <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <rect x="2" y="2" width="44" height="44" rx="8" fill="$bg"/>
  <rect x="19" y="6" width="10" height="30" rx="5" fill="#FFFFFF"/>
  <circle cx="24" cy="36" r="7" fill="$red"/>
  <rect x="22" y="16" width="4" height="18" fill="$red"/>
  <g stroke="#FFFFFF" stroke-width="2"><line x1="32" y1="12" x2="37" y2="12"/>
  <line x1="32" y1="18" x2="37" y2="18"/><line x1="32" y1="24" x2="37" y2="24"/></g>
</svg>
SVG
convert -size 48x48 xc:none -fill "$bg" -draw 'roundrectangle 2,2 45,45 8,8' \
  -fill '#FFFFFF' -draw 'roundrectangle 19,6 28,35 5,5' -fill "$red" -draw 'circle 24,36 24,43' \
  -draw 'rectangle 22,16 25,34' -stroke '#FFFFFF' -strokewidth 2 \
  -draw 'line 32,12 37,12' -draw 'line 32,18 37,18' -draw 'line 32,24 37,24' \
  icons/cn.metrivo.TempTool-48.png

# MoneyCaps: a coin with the yuan sign.
cat > icons/cn.metrivo.MoneyCaps.svg <<SVG
<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
  <rect x="2" y="2" width="44" height="44" rx="8" fill="$bg"/>
  <circle cx="24" cy="24" r="16" fill="$gold" stroke="$brown" stroke-width="2"/>
  <g stroke="#5A3A10" stroke-width="3" fill="none"><polyline points="16,13 24,24 32,13"/>
  <line x1="24" y1="24" x2="24" y2="36"/><line x1="17" y1="25" x2="31" y2="25"/>
  <line x1="17" y1="31" x2="31" y2="31"/></g>
</svg>
SVG
convert -size 48x48 xc:none -fill "$bg" -draw 'roundrectangle 2,2 45,45 8,8' \
  -fill "$gold" -stroke "$brown" -strokewidth 2 -draw 'circle 24,24 24,40' \
  -stroke '#5A3A10' -strokewidth 3 -fill none -draw 'polyline 16,13 24,24 32,13' \
  -draw 'line 24,24 24,36' -draw 'line 17,25 31,25' -draw 'line 17,31 31,31' \
  icons/cn.metrivo.MoneyCaps-48.png
