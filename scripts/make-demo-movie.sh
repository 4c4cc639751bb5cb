#!/usr/bin/env bash
# Makes the demo's closing movie from ffmpeg's test sources: one second of
# the moving colour pattern (320 x 240, 15 frames a second) with a rising
# tone, Theora and Vorbis in Ogg, small enough to keep in the repository.
# Usage: make-demo-movie.sh [OUTPUT]   (default examples/demo/movies/ending.ogv)
set -euo pipefail
cd "$(dirname "$0")/.."
out="${1:-examples/demo/movies/ending.ogv}"
mkdir -p "$(dirname "$out")"
ffmpeg -v error -y -f lavfi -i testsrc2=size=320x240:rate=15:duration=1 \
  -f lavfi -i "sine=frequency=330:sample_rate=22050:duration=1,volume=0.3" \
  -c:v libtheora -q:v 4 -c:a libvorbis -ac 1 -q:a 0 \
  -fflags +bitexact -flags:v +bitexact -flags:a +bitexact "$out"
