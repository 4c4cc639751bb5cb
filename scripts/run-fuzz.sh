#!/usr/bin/env bash
# Runs every fuzz target in a build tree for the given seconds, starting from
# its seed corpus in fuzz/corpus/<name>. Fails when any target finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build-fuzz}
seconds=${2:-60}
status=0
for exe in "$tree"/fuzz/fuzz_*; do
  [ -x "$exe" ] || continue
  name=$(basename "$exe"); name=${name#fuzz_}
  seeds=fuzz/corpus/$name
  work=$(mktemp -d)
  [ -d "$seeds" ] && cp -r "$seeds"/. "$work"/ 2>/dev/null || true
  echo "fuzzing $name for ${seconds}s"
  # Process-wide blocks of system libraries (fontconfig's configuration, for
  # targets that reach the fonts) are not the target's leaks.
  if ! LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-window-system.supp:print_suppressions=0" \
       "$exe" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=512 -print_final_stats=0 \
       -artifact_prefix="$tree/fuzz-$name-" "$work" > "$tree/fuzz-$name.log" 2>&1; then
    echo "fuzz target $name failed; see $tree/fuzz-$name.log"; tail -40 "$tree/fuzz-$name.log"
    status=1
  fi
  rm -rf "$work"
done
exit $status
