#!/bin/sh
# Makes the seed files of the sound fuzz targets with sox, ffmpeg and oggenc:
# tiny WAVE files of each accepted kind and a few refused ones, and tiny Ogg
# Vorbis streams, one of them chained.
set -e
cd "$(dirname "$0")"
w=wave_sound
sox -D -n -r 8000 -c 1 -b 8 -e unsigned $w/mono8.wav synth 0.02 sine 300
sox -D -n -r 11025 -c 2 -b 16 $w/stereo16.wav synth 0.02 sine 300 sine 500
ffmpeg -loglevel error -y -i $w/stereo16.wav -metadata title=seed -c:a pcm_s16le $w/list.wav
sox -D -n -r 8000 -c 3 -b 16 -t wavpcm $w/three_channels.wav synth 0.01 sine 300
sox -D -n -r 8000 -c 1 -e floating-point -b 32 -t wavpcm $w/float.wav synth 0.01 sine 300
v=vorbis_sound
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -D -n -r 8000 -c 1 -b 16 "$tmp/a.wav" synth 0.1 sine 300
sox -D -n -r 22050 -c 2 -b 16 "$tmp/b.wav" synth 0.1 sine 300 sine 600
oggenc -Q -q 0 -o $v/mono8k.ogg "$tmp/a.wav"
oggenc -Q -q 0 -o $v/stereo22k.ogg "$tmp/b.wav"
cat $v/mono8k.ogg $v/mono8k.ogg > $v/chained.ogg
