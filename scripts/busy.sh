#!/usr/bin/env bash
# Runs a command while every core is kept busy, the machine a test must
# hold on; the load ends with the command, however it ends.
#   scripts/busy.sh COMMAND [ARG...]     one busy loop per core (TUVIK_BUSY=n: n loops)
# The command's exit status is the script's.
set -uo pipefail

[ $# -gt 0 ] || { echo "usage: busy.sh COMMAND [ARG...]" >&2; exit 2; }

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
