#!/bin/sh
# Makes the images of the scene-change workload: ten 1280x720 plasma
# backgrounds (bg0.png .. bg9.png) and ten 400x600 sprites with soft edges
# (sp0.png .. sp9.png), the kind of pictures a scene of a visual novel holds.
# Files already there are kept, so repeated runs measure the same bytes.
set -eu
out=${1:?usage: make-scene-images.sh FOLDER}
mkdir -p "$out"
for i in 0 1 2 3 4 5 6 7 8 9; do
  if [ ! -s "$out/bg$i.png" ]; then
    convert -size 1280x720 -seed $((i + 1)) plasma:fractal -depth 8 "PNG24:$out/bg$i.png"
  fi
  if [ ! -s "$out/sp$i.png" ]; then
    convert -size 400x600 -seed $((i + 21)) plasma:fractal \
      \( -size 400x600 xc:black -fill white -draw "ellipse 200,300 170,270 0,360" -blur 0x24 \) \
      -alpha off -compose CopyOpacity -composite -depth 8 "PNG32:$out/sp$i.png"
  fi
done
