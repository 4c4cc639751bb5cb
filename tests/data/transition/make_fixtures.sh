#!/bin/sh
# Tiny images for the transition tests, made with ImageMagick.
set -e
cd "$(dirname "$0")"
# 4 x 4 greyscale rule: a gradient from black (top) to white (bottom).
convert -size 4x4 gradient:black-white -colorspace Gray -depth 8 PNG8:rule4.png
convert rule4.png -define png:color-type=0 -depth 8 rule4.png
# A colour picture, refused as a rule.
convert -size 4x4 xc:'#ff8000' -define png:color-type=2 colour4.png
# An opaque red 8 x 8 picture for layers.
convert -size 8x8 xc:'#ff0000' -define png:color-type=2 red8.png
