#!/usr/bin/env bash
# Installs every Debian 12 package Corvane needs to build, test, fuzz and
# benchmark. Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
  # test and benchmark frameworks
  libgtest-dev libgmock-dev googletest libbenchmark-dev libpixman-1-dev
  # benchmarks only: the PNG decoder the loader is compared with
  libspng-dev
  # engine libraries
  libsdl2-dev libepoxy-dev libfreetype-dev libfontconfig-dev
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libogg-dev libvorbis-dev
  liblua5.1-0-dev libssl-dev
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  # fixture tools and headless display for window tests
  imagemagick sox ffmpeg pngcheck libjpeg-turbo-progs libc-bin vorbis-tools
  xvfb xauth mesa-utils libgl1-mesa-dri
  fonts-dejavu-core fonts-ipafont-gothic fonts-ipafont-mincho fontconfig
  python3
  # the debugging aids' tests: HTTP clients and the browser for the debugger page
  curl nodejs chromium
  # network tests and the download benchmark: a local web server and the
  # test CA's tools
  nginx-light openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
