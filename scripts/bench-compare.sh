#!/usr/bin/env bash
# Runs the benchmarks of two versions side by side and prints each ratio.
#
#   scripts/bench-compare.sh OLD NEW [FILTER]
#
# OLD and NEW are each a commit (anything `git rev-parse` takes) or a build
# tree (a folder with CMakeCache.txt). A commit is checked out into a
# detached worktree under $CORVANE_COMPARE_DIR (default .bench-compare/ in
# this repository) and built there the way scripts/test.sh builds, with
# ccache when it is installed; only the benchmark program is built. FILTER
# is a Google Benchmark regex (default: the parser, JPEG, skip and mixer
# rows). The two programs run in turns, $CORVANE_COMPARE_ROUNDS times
# (default 3), each with $CORVANE_COMPARE_REPETITIONS repetitions (default
# 3), so that a noisy neighbour slows both rather than one; the table shows
# the smallest CPU time per iteration of each and NEW / OLD (below 1: NEW is
# faster), and the rate counters (bytes/s, items/s, lines/s, ns_per_frame)
# where the benchmark reports them.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 OLD NEW [FILTER]  (OLD, NEW: a commit or a build tree)" >&2
  exit 2
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
filter=${3:-'BM_ParseShiftJisScenario|BM_Jpeg(Loader|BareLibjpeg)|BM_CommandSkip|BM_SkipTextLines|MixThirtyTwoVoices'}
rounds=${CORVANE_COMPARE_ROUNDS:-3}
repetitions=${CORVANE_COMPARE_REPETITIONS:-3}
work=${CORVANE_COMPARE_DIR:-$repo/.bench-compare}
jobs=${CORVANE_COMPARE_JOBS:-$(nproc)}
mkdir -p "$work"

# Prints the build tree for a commit or build tree given on the command line.
prepare() {
  local what=$1
  if [ -f "$what/CMakeCache.txt" ]; then
    (cd "$what" && pwd)
    return
  fi
  local sha
  sha=$(git -C "$repo" rev-parse --verify "$what^{commit}")
  local tree=$work/src-${sha:0:12}
  if [ ! -d "$tree" ]; then
    git -C "$repo" worktree add --detach "$tree" "$sha" >&2
  fi
  local launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  if [ ! -f "$tree/build/CMakeCache.txt" ]; then
    cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" \
      -DCORVANE_TESTS=OFF "${launcher[@]}" >&2
  fi
  echo "$tree/build"
}

old=$(prepare "$1")
new=$(prepare "$2")
for tree in "$old" "$new"; do
  echo "building corvane_bench in $tree" >&2
  cmake --build "$tree" -j "$jobs" --target corvane_bench >&2
done

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for round in $(seq 1 "$rounds"); do
  for side in old new; do
    tree=$old
    [ "$side" = new ] && tree=$new
    echo "round $round/$rounds: $side" >&2
    (cd "$tree/bench" && ./corvane_bench --benchmark_filter="$filter" \
      --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=false \
      --benchmark_format=json --benchmark_out_format=json \
      --benchmark_out="$results/$side-$round.json" >/dev/null)
  done
done

python3 - "$results" "$1" "$2" <<'EOF'
import glob, json, os, sys

folder, old_name, new_name = sys.argv[1:4]
rates = ("bytes_per_second", "items_per_second", "lines/s", "ns_per_frame")

def load(side):
    best = {}
    order = []
    for path in sorted(glob.glob(os.path.join(folder, side + "-*.json"))):
        with open(path) as f:
            for run in json.load(f)["benchmarks"]:
                if run.get("run_type") == "aggregate" or "error_occurred" in run and run["error_occurred"]:
                    continue
                name = run["run_name"] if "run_name" in run else run["name"]
                if name not in best:
                    order.append(name)
                    best[name] = dict(run)
                    continue
                kept = best[name]
                if run["cpu_time"] < kept["cpu_time"]:
                    best[name] = dict(run)
    return best, order

old, order_old = load("old")
new, order_new = load("new")
names = order_new + [n for n in order_old if n not in new]

def per_iteration(run):
    return run["cpu_time"], run["time_unit"]

def rate(run):
    for key in rates:
        if key in run:
            return key, run[key]
    return None, None

def show(value, key):
    if key in ("bytes_per_second",):
        return "%.1f MB/s" % (value / 1e6)
    if key == "items_per_second":
        return "%.3g items/s" % value
    if key == "lines/s":
        return "%.0f lines/s" % value
    if key == "ns_per_frame":
        return "%.1f ns/frame" % value
    return "%.4g" % value

print("OLD: %s\nNEW: %s\n(smallest CPU time per iteration; NEW/OLD below 1 means NEW is faster)\n" % (old_name, new_name))
width = max([len(n) for n in names] + [9])
print("%-*s %14s %14s %8s   %s" % (width, "benchmark", "OLD", "NEW", "NEW/OLD", "rate OLD -> NEW"))
for name in names:
    a, b = old.get(name), new.get(name)
    cells = []
    for run in (a, b):
        if run is None:
            cells.append("-")
        else:
            t, unit = per_iteration(run)
            cells.append("%.4g %s" % (t, unit))
    ratio = "-"
    if a and b and a["time_unit"] == b["time_unit"] and a["cpu_time"] > 0:
        ratio = "%.3f" % (b["cpu_time"] / a["cpu_time"])
    rate_text = ""
    key_a, value_a = rate(a) if a else (None, None)
    key_b, value_b = rate(b) if b else (None, None)
    key = key_b or key_a
    if key:
        left = show(value_a, key) if key_a == key else "-"
        right = show(value_b, key) if key_b == key else "-"
        rate_text = "%s -> %s" % (left, right)
    print("%-*s %14s %14s %8s   %s" % (width, name, cells[0], cells[1], ratio, rate_text))
EOF
