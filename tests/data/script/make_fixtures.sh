#!/bin/sh
# Regenerates the Shift_JIS scenario fixtures from their UTF-8 sources.
set -e
cd "$(dirname "$0")"
for src in *.utf8.iet; do
  iconv -f UTF-8 -t CP932 "$src" > "${src%.utf8.iet}.iet"
done
