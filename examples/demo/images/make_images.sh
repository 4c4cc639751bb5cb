#!/bin/sh
# Makes the demo's pictures with ImageMagick. Run from this folder; the
# outputs are committed.
#   background.png  800x600 evening-sky gradient with a darker ground band
#   sprite.png      96x128 round figure on a transparent background
set -eu
convert -size 800x450 gradient:'#203060-#e08050' \
  \( -size 800x150 gradient:'#304020-#101808' \) -append -depth 8 PNG24:background.png
convert -size 96x128 xc:none -fill '#f0e0c0' -draw 'circle 48,36 48,8' \
  -fill '#4060a0' -draw 'roundrectangle 16,64 80,127 14,14' -depth 8 PNG32:sprite.png
