#!/usr/bin/env bash
# The threaded tests (suites named Threaded...) under ThreadSanitizer with
# every core busy, run again and again: the suite must hold on a loaded
# machine. Builds the tsan preset's threaded test programs first, starts X
# servers of its own, and ends with the count of runs that passed.
#   scripts/threaded-busy.sh [RUNS]      default 20; TUVIK_JOBS caps the build and ctest jobs
#   TUVIK_BUSY=n                         busy loops beside the tests (default: one per core)
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/command-line.sh
. scripts/lib/xvfb.sh
. scripts/lib/tsan-targets.sh

case ${1:-} in
  --help | -h)
    echo "usage: scripts/threaded-busy.sh [RUNS]
       scripts/threaded-busy.sh --help
  Builds the tsan preset's threaded test programs, starts X servers of its own and
  runs the threaded tests (ctest -R Threaded) under ThreadSanitizer RUNS times
  (default 20) with every core busy (scripts/busy.sh), each run's log in
  build/tsan/busy-runs; ends with the count of runs that passed, and a non-zero
  status unless all did. TUVIK_JOBS caps the build and ctest jobs, TUVIK_BUSY the
  busy loops."
    exit 0
    ;;
  -*) command_line_mistake scripts/threaded-busy.sh "$(unknown_argument "$1")" ;;
esac
[ $# -le 1 ] || command_line_mistake scripts/threaded-busy.sh "$(unknown_argument "$2")"
[[ ${1:-20} =~ ^[1-9][0-9]*$ ]] ||
  command_line_mistake scripts/threaded-busy.sh "RUNS needs a whole number above 0, not $1"
runs=${1:-20}
jobs=${TUVIK_JOBS:-$(nproc)}
logs=build/tsan/busy-runs
trap stop_xvfb EXIT

cmake --preset tsan -DTUVIK_X11_SCREENS=ON >/dev/null
cmake --build --preset tsan -j "$jobs" --target $(tsan_targets)
# X servers of its own, each window test on one of them.
screens_spec=$PWD/build/tsan/x11-screens.json
start_x11_screens "$jobs" "$screens_spec"

mkdir -p "$logs"
passed=0
for run in $(seq "$runs"); do
  log=$logs/run-$run.log
  if scripts/busy.sh ctest --preset tsan -j "$jobs" --resource-spec-file "$screens_spec" -R Threaded >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "run $run: passed"
  else
    echo "run $run: FAILED ($(grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|Subprocess)' "$log" | sed 's/^ *//' | paste -sd';' -)) see $log"
  fi
done
echo "threaded under load: $passed of $runs runs passed"
[ "$passed" -eq "$runs" ]
