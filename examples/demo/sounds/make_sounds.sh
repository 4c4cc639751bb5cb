#!/bin/sh
# Makes the demo's sounds with sox (run it in this folder; the files are
# kept in the repository):
#   theme_a.ogg  0.8 s intro of the first piece
#   theme_b.ogg  1.2 s loop of the first piece, played after theme_a
#   night.ogg    2.4 s loop of the second piece, cross-faded in at night
#   bell.wav     0.6 s bell rung by clicking it
# All 44100 Hz stereo (the bell 16-bit PCM), quiet enough that the bell over the music
# never clips.
set -e
cd "$(dirname "$0")"
tone() { sox -D -n -r 44100 -c 2 "$1" synth $2 vol "$3"; }
tone theme_a.ogg "0.8 sine 330 sine 495" 0.25
tone theme_b.ogg "1.2 sine 392 sine 588" 0.25
tone night.ogg "2.4 sine 220-260 sine 330" 0.2
# Starts at full swing (phase 25 %) so its first sample is not zero.
sox -D -n -r 44100 -c 2 -b 16 bell.wav synth 0.6 sine 1320 25 fade 0 0.6 0.5 vol 0.3
