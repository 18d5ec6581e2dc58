#!/usr/bin/env bash
# The whole test suite: setup, build, the tests, the tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the threaded tests (named
# Threaded...) under ThreadSanitizer, then the fuzz targets replaying their
# stored corpus and fuzzing briefly. The tests run on a virtual X server
# (xvfb-run), so the window tests draw into real X windows.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

bash scripts/setup.sh

run_preset() {
  local preset=$1
  echo "=== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "=== ${preset}: tests"
  xvfb-run -a ctest --preset "$preset" -j "$jobs" | tee -a "$summary"
}

run_preset debug
run_preset asan

echo "=== tsan: configure, build and the threaded tests"
# Only the test programs that hold threaded tests (suites named Threaded...).
tsan_targets=$(grep -rlE 'TEST(_F)?\(Threaded' tests --include='*_test.cpp' | xargs -r -n1 dirname | sort -u |
  sed -e 's|^tests/||' -e 's|/|_|g' -e 's|^|test_|')
cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target $tsan_targets
xvfb-run -a ctest --preset tsan -j "$jobs" -R Threaded | tee -a "$summary"

echo "=== fuzz: build and replay"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
bash scripts/fuzz.sh replay

# One closing line over every ctest run above.
awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $NF }
     END { printf "suite: %d passed, %d failed\n", total - failed, failed }' "$summary"
