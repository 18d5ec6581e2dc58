#!/usr/bin/env bash
# The whole test suite: setup, one clang build with AddressSanitizer and
# UndefinedBehaviorSanitizer that runs every test and holds the fuzz targets
# too (the engine is compiled once for both), the threaded tests (named
# Threaded...) under ThreadSanitizer, then the fuzz targets replaying their
# stored corpus and fuzzing briefly, and last a gcc release build of the
# programs (gcc at -O3 warns where clang does not), whose page host then
# plays every sample on the heap users get (scripts/release-host-check.sh)
# and the commands of the README and the guides as they are written
# (scripts/check_doc_commands.py).
# The tests run on virtual X servers of their own (Xvfb), so the window
# tests draw into real X windows;
# each window test takes one of several screens, so they run side by side.
# A program's tests run in a few processes (shards, see tests/ShardedTests.cmake)
# and the closing line counts every test from their reports. At its end the
# run prints each phase's wall time and the CPU time its processes used.
# TUVIK_JOBS caps the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/command-line.sh

help="usage: scripts/test.sh
       scripts/test.sh --help
  The whole test suite, as CI runs it: installs what it needs (scripts/setup.sh),
  builds and runs every test under AddressSanitizer and UndefinedBehaviorSanitizer,
  the threaded tests under ThreadSanitizer, replays the fuzz corpus, builds the
  release programs with gcc and plays the samples and the docs' commands with them.
  It ends with each failed test by name, one line counting every test, and a
  non-zero status on any failure. TUVIK_JOBS caps the parallel jobs (default:
  every core)."
case ${1:-} in
  --help | -h)
    echo "$help"
    exit 0
    ;;
esac
[ $# -eq 0 ] || command_line_mistake scripts/test.sh "$(unknown_argument "$1")"

jobs=${TUVIK_JOBS:-$(nproc)}
runs=()
screens_spec=$(mktemp --suffix=.json)
. scripts/lib/xvfb.sh
. scripts/lib/tsan-targets.sh
. scripts/lib/phase-times.sh
cleanup() {
  rm -f "$screens_spec"
  stop_xvfb
}
trap cleanup EXIT

# run_tests PRESET ctest-arguments...: one ctest run of a preset's build,
# its shards' reports and its results kept for the closing count.
run_tests() {
  local preset=$1 build
  shift
  build=build/$preset
  rm -rf "$build/test-reports" "$build/suite-results.xml"
  mkdir -p "$build/test-reports"
  runs+=("$build/suite-results.xml:$build/test-reports")
  ctest --preset "$preset" -j "$jobs" --resource-spec-file "$screens_spec" \
    --output-junit "$PWD/$build/suite-results.xml" "$@"
}

phase_begin "setup"
bash scripts/setup.sh

# X servers for the window tests of this run, each test on one of its own.
start_x11_screens "$jobs" "$screens_spec"

# Each build compiles a target's files in batches (TUVIK_UNITY), so a
# batch parses its headers once: a build from nothing costs far less CPU.
echo "=== asan: configure and build (tests and fuzz targets) (at ${SECONDS} s)"
phase_begin "asan: build"
cmake --preset asan --fresh -DTUVIK_UNITY=ON -DTUVIK_X11_SCREENS=ON >/dev/null
cmake --build --preset asan -j "$jobs"
echo "=== asan: tests (at ${SECONDS} s)"
phase_begin "asan: tests"
# The asan preset runs with intercept_tls_get_addr=0: the leak checker of
# clang 14 misreads glibc 2.36's dynamic TLS vector once many libraries with
# TLS are loaded (SpiderMonkey, Mesa, SDL) and crashes at exit.
status=0
run_tests asan || status=1

echo "=== tsan: configure, build and the threaded tests (at ${SECONDS} s)"
phase_begin "tsan: build"
# Only the test programs that hold threaded tests (suites named Threaded...),
# each of its files with such tests.
cmake --preset tsan --fresh -DTUVIK_UNITY=ON -DTUVIK_X11_SCREENS=ON -DTUVIK_THREADED_TESTS_ONLY=ON >/dev/null
cmake --build --preset tsan -j "$jobs" --target $(tsan_targets)
phase_begin "tsan: threaded tests"
run_tests tsan -R Threaded || status=1

echo "=== fuzz: replay (targets of the asan build) (at ${SECONDS} s)"
phase_begin "fuzz: replay"
TUVIK_FUZZ_BUILD=build/asan bash scripts/fuzz.sh replay

echo "=== release: gcc build of the programs, libraries and benchmarks (at ${SECONDS} s)"
phase_begin "release: build"
cmake --preset release --fresh -DTUVIK_UNITY=ON >/dev/null
cmake --build --preset release -j "$jobs"
phase_begin "release: samples through the page host"
bash scripts/release-host-check.sh build/release || status=1
phase_begin "release: the docs' commands"
python3 scripts/check_doc_commands.py build/release || status=1

echo "=== done (at ${SECONDS} s)"
print_phase_times
# Every failed test by name, and one closing line over every test of the
# ctest runs above.
python3 scripts/lib/suite_counts.py "${runs[@]}"
exit "$status"
