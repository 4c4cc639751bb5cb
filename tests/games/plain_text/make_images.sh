#!/bin/sh
# Makes the light grey background of this game with ImageMagick.
set -e
cd "$(dirname "$0")"
convert -size 320x240 xc:'rgb(200,200,200)' -alpha off PNG24:bg.png
