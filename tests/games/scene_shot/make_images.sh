#!/bin/sh
# Makes the pictures of this game and the frame the player must see, with
# ImageMagick: a gradient background, an opaque tile at (20, 30), and a
# translucent red disc at (100, 50) composed over them.
set -e
cd "$(dirname "$0")"
convert -size 320x240 gradient:navy-orange -alpha off PNG24:bg.png
convert -size 40x40 xc:'#30a050' -alpha off PNG24:tile.png
convert -size 64x64 xc:none -fill 'rgba(255,0,0,0.6)' -draw 'circle 32,32 32,4' PNG32:disc.png
convert bg.png tile.png -geometry +20+30 -composite disc.png -geometry +100+50 -composite \
  -alpha off PNG24:expected-frame-10.png
