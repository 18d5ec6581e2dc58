#!/usr/bin/env bash
# Runs the libFuzzer targets of build/fuzz (or of the build named by
# TUVIK_FUZZ_BUILD, e.g. build/asan, which builds them beside the tests).
#   fuzz.sh replay            replay each stored corpus and fuzz each target briefly
#   fuzz.sh run TARGET [SECS] fuzz one target, adding what it finds to its corpus
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/command-line.sh

usage="usage: scripts/fuzz.sh [replay] | run TARGET [SECONDS]"
help="$usage
       scripts/fuzz.sh --help
  Runs the libFuzzer targets of build/fuzz (or of the build TUVIK_FUZZ_BUILD names).
  replay            replay each stored corpus (fuzz/corpus/NAME) and fuzz each target
                    for TUVIK_FUZZ_SECONDS (default 5), TUVIK_JOBS targets at a time
  run TARGET [SECONDS]  fuzz one target (default 60 s), adding what it finds to its corpus
  --help            print this and exit"

mode=${1:-replay}
case $mode in
  --help | -h)
    echo "$help"
    exit 0
    ;;
  replay) [ $# -le 1 ] || command_line_mistake scripts/fuzz.sh "$(unknown_argument "$2")" ;;
  run)
    [ $# -ge 2 ] || command_line_mistake scripts/fuzz.sh "run needs a TARGET"
    [ $# -le 3 ] || command_line_mistake scripts/fuzz.sh "$(unknown_argument "$4")"
    [[ ${3:-60} =~ ^[1-9][0-9]*$ ]] ||
      command_line_mistake scripts/fuzz.sh "SECONDS needs a whole number above 0, not $3"
    ;;
  *) command_line_mistake scripts/fuzz.sh "$(unknown_argument "$mode")" ;;
esac
bin=${TUVIK_FUZZ_BUILD:-build/fuzz}/fuzz
brief=${TUVIK_FUZZ_SECONDS:-5}
jobs=${TUVIK_JOBS:-$(nproc)}

targets() { find "$bin" -maxdepth 1 -type f -executable -name '*_fuzz' 2>/dev/null | sort; }

# Every input has a time and memory budget: a hang or a blow-up is a finding.
budget="-timeout=${TUVIK_FUZZ_TIMEOUT:-10} -rss_limit_mb=${TUVIK_FUZZ_RSS_MB:-2048}"
# A target's dictionary, when it has one.
dict_of() {
  local dict=fuzz/${1%_fuzz}.dict
  [ -f "$dict" ] && echo "-dict=$dict" || true
}

replay_one() {
  local t=$1 name corpus scratch log
  name=$(basename "$t")
  corpus=fuzz/corpus/${name%_fuzz}
  mkdir -p "$corpus"
  scratch=$(mktemp -d)
  log="$scratch/log"
  mkdir "$scratch/new"
  echo "--- $name: replay $(ls "$corpus" | wc -l) inputs, fuzz until ${brief}s" >"$log"
  # libFuzzer runs every stored input before it fuzzes, whatever the time
  # limit, so one run both replays and fuzzes.
  if ! "$t" $budget $(dict_of "$name") -max_total_time="$brief" -artifact_prefix="$scratch/" \
       "$scratch/new" "$corpus" >>"$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $name failed; the input is kept in $scratch" >&2
    return 1
  fi
  # One write, so the lines of targets ending together do not mix.
  printf '%s\n' "$(head -n 1 "$log"; grep -E '^#[0-9]+[[:space:]]+INITED|^Done [0-9]+ runs' "$log")"
  rm -rf "$scratch"
}

case "$mode" in
  replay)
    # The targets are independent, so they run side by side; each prints its
    # lines when it ends.
    list=$(targets)
    count=$(echo "$list" | grep -c . || true)
    # A build without its fuzz targets must not pass for a clean replay.
    [ "$count" -gt 0 ] || { echo "fuzz: no targets in $bin" >&2; exit 1; }
    export -f replay_one dict_of
    export budget brief
    echo "$list" | xargs -P "$jobs" -I{} bash -c 'replay_one "$1"' _ {}
    echo "fuzz: ${count} targets replayed"
    ;;
  run)
    name=$2
    secs=${3:-60}
    corpus=fuzz/corpus/${name%_fuzz}
    mkdir -p "$corpus"
    "$bin/$name" $budget $(dict_of "$name") -max_total_time="$secs" "$corpus"
    ;;
esac
