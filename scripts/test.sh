#!/usr/bin/env bash
# The whole test suite: setup, one clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that runs every test and holds the fuzz targets
# too (the engine is compiled once for both), the threaded tests (named
# Threaded...) under ThreadSanitizer, then the fuzz targets replaying their
# stored corpus and fuzzing briefly, and last a gcc release build of the
# programs (gcc at -O3 warns where clang does not). The tests run on virtual X
# servers of their own (Xvfb), so the window tests draw into real X windows;
# each window test takes one of several screens, so they run side by side.
# TUVIK_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${TUVIK_JOBS:-$(nproc)}
summary=$(mktemp)
screens_spec=$(mktemp --suffix=.json)
. scripts/lib/xvfb.sh
. scripts/lib/tsan-targets.sh
cleanup() {
  rm -f "$summary" "$screens_spec"
  stop_xvfb
}
trap cleanup EXIT

bash scripts/setup.sh

# X servers for the window tests of this run, each test on one of its own.
start_x11_screens "$jobs" "$screens_spec"

echo "=== asan: configure and build (tests and fuzz targets) (at ${SECONDS} s)"
cmake --preset asan --fresh -DTUVIK_X11_SCREENS=ON >/dev/null
cmake --build --preset asan -j "$jobs"
echo "=== asan: tests (at ${SECONDS} s)"
# The asan preset runs with intercept_tls_get_addr=0: the leak checker of
# clang 14 misreads glibc 2.36's dynamic TLS vector once many libraries with
# TLS are loaded (SpiderMonkey, Mesa, SDL) and crashes at exit.
ctest --preset asan -j "$jobs" --resource-spec-file "$screens_spec" | tee -a "$summary"

echo "=== tsan: configure, build and the threaded tests (at ${SECONDS} s)"
# Only the test programs that hold threaded tests (suites named Threaded...).
cmake --preset tsan --fresh -DTUVIK_X11_SCREENS=ON >/dev/null
cmake --build --preset tsan -j "$jobs" --target $(tsan_targets)
ctest --preset tsan -j "$jobs" --resource-spec-file "$screens_spec" -R Threaded | tee -a "$summary"

echo "=== fuzz: replay (targets of the asan build) (at ${SECONDS} s)"
TUVIK_FUZZ_BUILD=build/asan bash scripts/fuzz.sh replay

echo "=== release: gcc build of the programs, libraries and benchmarks (at ${SECONDS} s)"
cmake --preset release --fresh >/dev/null
cmake --build --preset release -j "$jobs"

echo "=== done (at ${SECONDS} s)"
# One closing line over every ctest run above.
awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $NF }
     END { printf "suite: %d passed, %d failed\n", total - failed, failed }' "$summary"
