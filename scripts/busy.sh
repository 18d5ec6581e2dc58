#!/usr/bin/env bash
# Runs a command while every core is kept busy, the machine a test must
# hold on; the load ends with the command, however it ends.
#   scripts/busy.sh COMMAND [ARG...]     one busy loop per core (TUVIK_BUSY=n: n loops)
# The command's exit status is the script's.
set -uo pipefail

. "$(dirname "${BASH_SOURCE[0]}")/lib/command-line.sh"

case ${1:-} in
  --help | -h)
    echo "usage: scripts/busy.sh COMMAND [ARG...]
       scripts/busy.sh --help
  Runs COMMAND with one busy loop per core (TUVIK_BUSY=n: n loops) until it ends;
  its exit status is the script's."
    exit 0
    ;;
  '') command_line_mistake scripts/busy.sh "no COMMAND given" ;;
  -*) command_line_mistake scripts/busy.sh "$(unknown_argument "$1")" ;;
esac

loops=${TUVIK_BUSY:-$(nproc)}
burners=()
stop_load() {
  for pid in "${burners[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${burners[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  burners=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

for _ in $(seq "$loops"); do
  # Lowest priority is not asked for: the point is to compete for the cores.
  ( while :; do :; done ) &
  burners+=($!)
done

"$@"
