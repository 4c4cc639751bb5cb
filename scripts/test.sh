#!/usr/bin/env bash
# Installs the dependencies, then builds and runs every test: a normal build,
# a build under AddressSanitizer and UndefinedBehaviorSanitizer, and a short
# run of each fuzz target over its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

# The window tests need an X server: run the test suites under Xvfb. Tests
# that want a particular screen size start their own Xvfb as well.
with_display() {
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
  else
    "$@"
  fi
}

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
with_display ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON -DCORVANE_BENCH=OFF
cmake --build build-asan -j "$jobs"
# Tests that open an OpenGL context load Mesa's driver, which leaves
# allocations behind and is unloaded before the leak check runs, so its
# frames cannot even be named for a suppression. They run with every check
# but the leak check; everything else runs with it.
gl_tests='GpuGlRendererTest|SdlPresentTest|RendererContractTest\.[A-Za-z]*/gl'
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan-window-system.supp" \
  with_display ctest --test-dir build-asan --output-on-failure -j "$jobs" -E "$gl_tests"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  with_display ctest --test-dir build-asan --output-on-failure -j "$jobs" -R "$gl_tests"

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_TESTS=OFF -DCORVANE_BENCH=OFF
cmake --build build-fuzz -j "$jobs" --target corvane_fuzzers
bash scripts/run-fuzz.sh build-fuzz "${CORVANE_FUZZ_SECONDS:-10}"
