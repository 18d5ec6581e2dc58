#!/usr/bin/env bash
# Plays a sample page (or any page, presentation file or URL) with the page
# host, which embeds the player's control: in a window when a display is
# there, otherwise off-screen, writing a frame to a PNG file. Installs what
# it needs and builds first.
#
#   scripts/play.sh                      the lit primitives sample's page
#   scripts/play.sh --headless           the same, off-screen even with a display
#   scripts/play.sh layered-cameras      another sample, by name
#   scripts/play.sh path/to/page.html    a page with the control's <object>
#   scripts/play.sh path/to/show.qx      a presentation file
#   scripts/play.sh http://host/show.qx  a presentation over HTTP(S)
set -euo pipefail
cd "$(dirname "$0")/.."

headless=
if [ "${1:-}" = "--headless" ]; then
  headless=1
  shift
fi

bash scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tuvik-host Qxengine tuvik_samples >/dev/null

what=${1:-lit-primitives}
if [ -f "build/release/samples/${what}.html" ]; then
  what="build/release/samples/${what}.html"
elif [ -f "build/release/samples/${what}.qx" ]; then
  what="build/release/samples/${what}.qx"
fi

if [ -n "${DISPLAY:-}" ] && [ -z "$headless" ]; then
  exec build/release/Hosts/Browser/tuvik-host "$what"
fi
snapshot=${TUVIK_SNAPSHOT:-frame.png}
exec build/release/Hosts/Browser/tuvik-host --headless --frames 60 --snapshot "$snapshot" "$what"
