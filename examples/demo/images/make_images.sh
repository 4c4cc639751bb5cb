#!/bin/sh
# Makes the demo's pictures with ImageMagick. Run from this folder; the
# outputs are committed.
#   background.png  800x600 evening-sky gradient with a darker ground band
#   night.png       800x600 night-sky gradient with the same ground band, the
#                   picture the rule wipe brings in
#   sprite.png      96x128 round figure on a transparent background
#   star1-3.png     48x48 frames of a twinkling star (small, large, medium),
#                   each a plain disc so a composed frame matches exactly
#   bell.png        64x64 opaque button the player can click
#   rule.png        800x600 greyscale rule: dark on the left, light on the
#                   right, so the night sweeps in from the left
#   window.png      760x116 message window: dark blue at 60 % opacity
#   arrow.png       16x16 click-wait arrow pointing down, yellow
set -eu
convert -size 800x450 gradient:'#203060-#e08050' \
  \( -size 800x150 gradient:'#304020-#101808' \) -append -depth 8 PNG24:background.png
convert -size 800x450 gradient:'#000010-#283870' \
  \( -size 800x150 gradient:'#304020-#101808' \) -append -depth 8 PNG24:night.png
convert -size 96x128 xc:none -fill '#f0e0c0' -draw 'circle 48,36 48,8' \
  -fill '#4060a0' -draw 'roundrectangle 16,64 80,127 14,14' -depth 8 PNG32:sprite.png
convert -size 48x48 xc:none -fill '#fff080' -draw 'circle 24,24 24,16' -depth 8 PNG32:star1.png
convert -size 48x48 xc:none -fill '#fff080' -draw 'circle 24,24 24,2' -depth 8 PNG32:star2.png
convert -size 48x48 xc:none -fill '#ffd040' -draw 'circle 24,24 24,10' -depth 8 PNG32:star3.png
convert -size 64x64 xc:'#a03030' -fill '#f0c040' -draw 'circle 32,32 32,12' -alpha off -depth 8 PNG24:bell.png
convert -size 600x800 gradient:black-white -rotate -90 +repage -colorspace Gray -depth 8 \
  -define png:color-type=0 PNG:rule.png
convert -size 760x116 xc:'rgba(16,32,64,0.6)' -depth 8 PNG32:window.png
convert -size 16x16 xc:none -fill '#ffe060' -draw 'polygon 2,4 14,4 8,13' -depth 8 PNG32:arrow.png
