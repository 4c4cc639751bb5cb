#!/usr/bin/env bash
# Makes the seed files of the image and movie fuzz targets with ImageMagick
# and ffmpeg: tiny images of every kind the loaders accept, and small MJA
# movies with and without alpha.
set -euo pipefail
cd "$(dirname "$0")"
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

png=png_loader
"$convert" rose: -resize 9x7! -colorspace gray -define png:bit-depth=1 -define png:color-type=0 $png/grey1.png
"$convert" rose: -resize 9x7! -colorspace gray -define png:bit-depth=4 -define png:color-type=0 $png/grey4.png
"$convert" -size 9x7 gradient:black-white -define png:bit-depth=16 -define png:color-type=0 $png/grey16.png
"$convert" rose: -resize 9x7! -define png:color-type=2 $png/rgb8.png
"$convert" -size 9x7 gradient:red-blue -define png:bit-depth=16 -define png:color-type=2 $png/rgb16.png
"$convert" rose: -resize 9x7! PNG8:$png/palette.png
"$convert" rose: -resize 9x7! -fuzz 20% -transparent '#e0b0b0' PNG8:$png/palette_trns.png
"$convert" rose: -resize 9x7! -colorspace gray \( rose: -resize 9x7! -channel R -separate \) -compose copy_opacity -composite -define png:color-type=4 $png/grey_alpha.png
"$convert" -size 9x7 gradient:'#ff000080'-'#0000ffff' -define png:color-type=6 $png/rgba8.png
"$convert" rose: -resize 9x7! -interlace PNG -set Title seed $png/adam7_text.png

jpg=jpeg_loader
"$convert" rose: -resize 17x9! -quality 70 $jpg/colour.jpg
"$convert" rose: -resize 17x9! -colorspace gray -type grayscale $jpg/grey.jpg
"$convert" rose: -resize 17x9! -interlace JPEG $jpg/progressive.jpg
# A colour + alpha pair for the split path: the split byte, then both images.
{ printf '\x80'; cat $jpg/colour.jpg $jpg/grey.jpg; } > $jpg/pair.bin

psd=psd_loader
"$convert" rose: -resize 9x7! -compress None $psd/raw.psd
"$convert" rose: -resize 9x7! -compress RLE $psd/rle.psd
"$convert" rose: -resize 9x7! -alpha set -channel A -evaluate set 50% +channel -compress RLE $psd/alpha.psd

# MJA: "MJA", flags, fps (little-endian), then [size, JPEG] (and [size, alpha]).
mja=mja
ffmpeg -loglevel error -y -f lavfi -i testsrc=size=16x8:rate=5 -frames:v 3 -q:v 8 "$tmp/f%d.jpg"
for i in 1 2 3; do "$convert" "$tmp/f$i.jpg" -colorspace gray -type grayscale "$tmp/a$i.jpg"; done
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))\\x$(printf %02x $(($1 >> 16 & 255)))\\x$(printf %02x $(($1 >> 24 & 255)))"; }
size() { stat -c %s "$1"; }
{ printf 'MJA\0'; le32 5; for i in 1 2 3; do le32 "$(size "$tmp/f$i.jpg")"; cat "$tmp/f$i.jpg"; done; } > $mja/colour.mja
{ printf 'MJA\1'; le32 5; for i in 1 2 3; do le32 "$(size "$tmp/f$i.jpg")"; cat "$tmp/f$i.jpg"; le32 "$(size "$tmp/a$i.jpg")"; cat "$tmp/a$i.jpg"; done; } > $mja/alpha.mja
