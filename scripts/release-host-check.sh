#!/usr/bin/env bash
# Plays every sample, and a presentation laid out as authoring tools save
# it, through a release build's page host: the host users run, on its own
# heap (the sanitizer builds the tests use have another). A run passes when
# the host exits 0, writes its snapshot and tells no mistake of the
# presentation.
set -uo pipefail

usage="usage: scripts/release-host-check.sh [BUILD]"
help="$usage
       scripts/release-host-check.sh --help
  BUILD is a built release tree (default build/release) holding the page host,
  the engine library, the samples and bench/write-authored-file. Each sample
  (and a file of 2,000 authored groups) is played off-screen for 3 frames with
  a registry store of its own in a temporary folder; one line per failure,
  naming the file and why, and the exit status 1 when any failed."

. "$(dirname "${BASH_SOURCE[0]}")/lib/command-line.sh"
case "${1:-}" in
  --help | -h) echo "$help"; exit 0 ;;
  -*) command_line_mistake scripts/release-host-check.sh "$(unknown_argument "$1")" ;;
esac
[ $# -le 1 ] || command_line_mistake scripts/release-host-check.sh "$(unknown_argument "$2")"
build=${1:-build/release}
host=$build/Hosts/Browser/tuvik-host
writer=$build/bench/write-authored-file
for program in "$host" "$writer"; do
  [ -x "$program" ] || { echo "release-host-check: $program is not built" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TUVIK_ROOT=$work/root
"$host" --register >/dev/null || { echo "release-host-check: $host --register failed" >&2; exit 1; }
"$writer" 2000 "$work/authored.qx" >/dev/null || { echo "release-host-check: $writer failed" >&2; exit 1; }

failed=0
played=0
for file in "$build"/samples/*.qx "$build"/samples/*.html "$work/authored.qx"; do
  [ -e "$file" ] || continue
  played=$((played + 1))
  rm -f "$work/frame.png"
  "$host" --headless --frames 3 --snapshot "$work/frame.png" "$file" >"$work/out" 2>&1
  status=$?
  why=""
  if [ "$status" -ne 0 ]; then
    why="exited $status: $(tail -n 1 "$work/out")"
  elif [ ! -s "$work/frame.png" ]; then
    why="wrote no snapshot"
  elif grep -q "^tuvik-host: notice:" "$work/out"; then
    why="$(grep -m 1 "^tuvik-host: notice:" "$work/out")"
  fi
  if [ -n "$why" ]; then
    echo "release-host-check: $file: $why" >&2
    failed=1
  fi
done
[ "$played" -gt 1 ] || { echo "release-host-check: no samples in $build/samples" >&2; exit 1; }
[ "$failed" -eq 0 ] && echo "release-host-check: $played presentations played through $host"
exit "$failed"
