#!/usr/bin/env bash
# Plays a sample presentation (or any presentation file or URL) with the
# interim host: in a window when a display is there, otherwise off-screen,
# writing a frame to a PNG file. Installs what it needs and builds first.
#
#   scripts/play.sh                      the lit primitives sample
#   scripts/play.sh layered-cameras      another sample, by name
#   scripts/play.sh path/to/show.qx      a presentation file
#   scripts/play.sh http://host/show.qx  a presentation over HTTP(S)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target tuvik-host tuvik_samples >/dev/null

what=${1:-lit-primitives}
if [ -f "build/release/samples/${what}.qx" ]; then
  what="build/release/samples/${what}.qx"
fi

if [ -n "${DISPLAY:-}" ]; then
  exec build/release/Hosts/Browser/tuvik-host "$what"
fi
snapshot=${TUVIK_SNAPSHOT:-frame.png}
exec build/release/Hosts/Browser/tuvik-host --headless --frames 60 --snapshot "$snapshot" "$what"
