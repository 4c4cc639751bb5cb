#!/usr/bin/env bash
# Installs the dependencies, then builds and runs every test: a normal build,
# one build under AddressSanitizer and UndefinedBehaviorSanitizer (clang)
# that also links the fuzz targets, and a short run of each fuzz target over
# its seed corpus. Prints how long each stage took.
set -euo pipefail
cd "$(dirname "$0")/.."

start=$(date +%s)
last=$start
stage() {
  local now
  now=$(date +%s)
  printf '== %-34s %5ds  (total %ds)\n' "$1" $((now - last)) $((now - start))
  last=$now
}

bash scripts/install-deps.sh
stage "install dependencies"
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

# The normal build: optimised as released, without debug information, which
# only slows the build down here. No stage runs the benchmarks, so they are
# not built (scripts/bench-compare.sh builds them where they are wanted).
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
  -DCORVANE_BENCH=OFF
cmake --build build -j "$jobs"
stage "normal build"
with_display ctest --test-dir build --output-on-failure -j "$jobs"
stage "normal tests"

# One clang tree for the sanitizers and the fuzz targets: the engine
# libraries carry the fuzzers' coverage instrumentation, which the tests
# and the program link without harm.
CC=clang-14 CXX=clang++-14 cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only" \
  -DCORVANE_SANITIZE=ON -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF
cmake --build build-asan -j "$jobs"
stage "sanitizer and fuzz build"
# Tests that open an OpenGL context load Mesa's driver, which leaves
# allocations behind and is unloaded before the leak check runs, so its
# frames cannot even be named for a suppression (RendererWindowTest and the
# dialog's window test start the program with OpenGL). They run with every
# check but the leak check; everything else runs with it.
gl_tests='GpuGlRendererTest|SdlPresentTest|RendererWindowTest|RendererContractTest\.[A-Za-z]*/gl|SdlTextInputTest\.TheWindowKeepsDrawingWhileADialogWaits'
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  LSAN_OPTIONS=suppressions="$PWD/scripts/lsan-window-system.supp":print_suppressions=0 \
  with_display ctest --test-dir build-asan --output-on-failure -j "$jobs" -E "$gl_tests"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  with_display ctest --test-dir build-asan --output-on-failure -j "$jobs" -R "$gl_tests"
stage "sanitizer tests"

bash scripts/run-fuzz.sh build-asan "${CORVANE_FUZZ_SECONDS:-10}"
stage "fuzz runs"
