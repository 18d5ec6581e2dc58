# Sourced: tsan_targets prints the test programs that hold threaded tests
# (suites named Threaded...), the ones run under ThreadSanitizer.
tsan_targets() {
  grep -rlE 'TEST(_F)?\(Threaded' tests --include='*_test.cpp' | xargs -r -n1 dirname | sort -u |
    sed -e 's|^tests/||' -e 's|/|_|g' -e 's|^|test_|'
}
