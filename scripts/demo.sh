#!/usr/bin/env bash
# Installs the dependencies, builds Corvane and plays the demo game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target corvane
exec build/corvane -game examples/demo "$@"
