#!/bin/sh
# Makes the two layers of this game with ImageMagick: two opaque 40x40
# squares; the game places them so that they overlap at (20..39, 20..39).
set -e
cd "$(dirname "$0")"
convert -size 40x40 xc:'#2040c0' -alpha off PNG24:lower.png
convert -size 40x40 xc:'#c04020' -alpha off PNG24:upper.png
