#!/usr/bin/env bash
# Plays a sample page (or any page, presentation file or URL) with the page
# host, which embeds the player's control: in a window when a display is
# there, otherwise off-screen, writing the last frame to a PNG file. Installs
# what it needs and builds the release tree first. Paths are taken from the
# folder it is started in; see --help.
set -euo pipefail

usage="usage: scripts/play.sh [--headless] [--snapshot FILE.png] [--quiet] [SAMPLE | PAGE.html | FILE.qx | FILE.qj | URL]"
help="$usage
       scripts/play.sh --help
  Builds the page host, the engine library, the samples and tuvik-control (which
  the menu's Preferences... starts) in the release tree
  (configured by 'cmake --preset release' the first time, then rebuilt only where
  something changed) and plays the page, file, URL or sample given (default: the
  lit-primitives sample's page) in a window when DISPLAY is set, otherwise off-screen:
  60 frames, the last written to frame.png in the current folder (or to \$TUVIK_SNAPSHOT).
  Script errors are shown (the host's --script-errors), each as 'script error: BEHAVIOR(LINE): MESSAGE'.
  SAMPLE is a name of build/release/samples: lit-primitives, layered-cameras, ...
  A path is taken from the current folder; options and the page come in any order.
  --headless        play off-screen even with a display
  --snapshot FILE   play off-screen and write the last frame to FILE
  --quiet           keep back the host's notices of the presentation's mistakes that play on,
                    and the line saying no sound device is there (the host's --quiet)
  --help            print this and exit
  TUVIK_PLAY_BUILD=FOLDER plays with the host and samples of that already built
  tree (e.g. build/asan) and builds nothing.
  The registry store, which names the engine library the host loads, is kept in
  the build tree (play-root) unless TUVIK_ROOT names a root."

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
. "$root/scripts/lib/build-progress.sh"
. "$root/scripts/lib/command-line.sh"

fail() {
  echo "play.sh: $1" >&2
  exit 2
}

# A path given from the caller's folder, made absolute.
from_caller() {
  case $1 in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}

headless=
snapshot=
quiet=()
what=
while [ $# -gt 0 ]; do
  case $1 in
    --help | -h)
      echo "$help"
      exit 0
      ;;
    --headless) headless=1 ;;
    --quiet) quiet=(--quiet) ;;
    --snapshot)
      if [ $# -lt 2 ] || [ -z "$2" ] || [[ $2 == -* ]]; then
        command_line_mistake scripts/play.sh "--snapshot needs a file name"
      fi
      snapshot=$2
      shift
      ;;
    -*) command_line_mistake scripts/play.sh "$(unknown_argument "$1")" ;;
    *)
      [ -z "$what" ] || command_line_mistake scripts/play.sh "more than one page given: $what and $1"
      what=$1
      ;;
  esac
  shift
done

# What to play: a URL as it is, a file from the caller's folder, or else a
# sample's name.
page=
if [[ $what =~ ^[A-Za-z][A-Za-z0-9+.-]*:// ]]; then
  page=$what
elif [ -n "$what" ] && [ -e "$what" ]; then
  [ -f "$what" ] || fail "$what is not a file"
  page=$(from_caller "$what")
elif [[ $what == */* ]]; then
  fail "no file $what (from $PWD)"
fi

# The samples a build writes: those of the catalog in the source (and the
# pages beside them), with whatever the tree already holds.
sample_names() {
  local folder=$1 file
  sed -n 's/^ *{"\([^"/]*\)\.qx",.*/\1/p' "$root/samples/SampleCatalog.cpp" 2>/dev/null
  for file in "$root"/samples/*.html "$folder"/*.qx; do
    if [ -f "$file" ]; then
      basename "$file" | sed 's/\.[a-z]*$//'
    fi
  done
}
unknown_sample() {
  local known
  known=$(sample_names "$2" | sort -u | paste -sd, - | sed 's/,/, /g')
  fail "no file or sample named $1 (samples: ${known:-none in $2})"
}
# A name that is no sample is told before anything is built.
if [ -z "$page" ] && [ -n "$what" ] && [ -z "${TUVIK_PLAY_BUILD:-}" ] &&
  ! sample_names "$root/build/release/samples" | grep -xF -- "$what" >/dev/null &&
  [ ! -e "$root/build/release/samples/$what" ]; then
  unknown_sample "$what" "$root/build/release/samples"
fi

offscreen=
if [ -n "$headless" ] || [ -n "$snapshot" ] || [ -z "${DISPLAY:-}" ]; then
  offscreen=1
  frame=$(from_caller "${snapshot:-${TUVIK_SNAPSHOT:-frame.png}}")
  [ -d "$(dirname "$frame")" ] || fail "no folder $(dirname "$frame") for the frame"
fi

if [ -n "${TUVIK_PLAY_BUILD:-}" ]; then
  build=$(from_caller "$TUVIK_PLAY_BUILD")
else
  build=$root/build/release
  bash "$root/scripts/setup.sh" >/dev/null || fail "scripts/setup.sh could not install the packages the build needs"
  log=$build/play-build.log
  # Configured by the preset once; after that the build re-runs CMake itself
  # when a CMake file changed, as 'cmake --build --preset release' does, so
  # neither rebuilds what the other built.
  if [ ! -f "$build/build.ninja" ]; then
    mkdir -p "$build"
    echo "play.sh: configuring the release tree (its output: $log)" >&2
    (cd "$root" && cmake --preset release) >"$log" 2>&1 ||
      { tail -n 20 "$log" >&2; fail "cmake --preset release failed (its output: $log)"; }
  fi
  # The applet host too, which the window's menu starts for Preferences...:
  # a few percent of a first build.
  (cd "$root" && NINJA_STATUS='[%f/%t] ' cmake --build --preset release --target tuvik-host Qxengine tuvik_samples \
    tuvik-control) 2>&1 |
    show_build_progress play.sh "$log" ||
    { tail -n 20 "$log" >&2; fail "the release build failed (its output: $log)"; }
fi
# The registry store names the engine library the host loads. Unless the
# caller chose a root, the build tree keeps a store of its own, so the host
# plays the engine built here, not one another tree or an install registered.
if [ -z "${TUVIK_ROOT:-}" ]; then
  export TUVIK_ROOT=$build/play-root
fi
host=$build/Hosts/Browser/tuvik-host
[ -x "$host" ] || fail "no page host in $build (Hosts/Browser/tuvik-host)"

if [ -z "$page" ]; then
  samples=$build/samples
  name=${what:-lit-primitives}
  for candidate in "$samples/$name.html" "$samples/$name.qx" "$samples/$name"; do
    if [ -f "$candidate" ]; then
      page=$candidate
      break
    fi
  done
  [ -n "$page" ] || unknown_sample "$name" "$samples"
fi

if [ -z "$offscreen" ]; then
  exec "$host" --script-errors "${quiet[@]}" "$page"
fi
# The host says where it wrote the frame ("tuvik-host: wrote FILE").
exec "$host" --headless --frames 60 --script-errors "${quiet[@]}" --snapshot "$frame" "$page"
