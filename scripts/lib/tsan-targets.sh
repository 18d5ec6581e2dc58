# Sourced: tsan_targets prints the test programs that hold threaded tests
# (suites named Threaded...), the ones run under ThreadSanitizer; configured
# with TUVIK_THREADED_TESTS_ONLY they are built of those tests' files alone
# (the same rule as tests/ShardedTests.cmake's tuvik_threaded_test_files).
tsan_targets() {
  grep -rlE '^[A-Z_]+\([A-Za-z0-9_]*Threaded' tests --include='*_test.cpp' | xargs -r -n1 dirname | sort -u |
    sed -e 's|^tests/||' -e 's|/|_|g' -e 's|^|test_|'
}
