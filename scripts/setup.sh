#!/usr/bin/env bash
# Installs every package the build and the tests need. Idempotent: a machine
# that has them all is left alone and nothing is fetched.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/lib/command-line.sh"

case ${1:-} in
  --help | -h)
    echo "usage: scripts/setup.sh
       scripts/setup.sh --help
  Installs the apt packages the build and the tests need that are missing (with sudo
  unless run as root), and the de_DE.UTF-8 locale the tests use; a machine that has
  them all is left alone."
    exit 0
    ;;
esac
[ $# -eq 0 ] || command_line_mistake scripts/setup.sh "$(unknown_argument "$1")"

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the internet stream (Platform/Net)
  libcurl4-openssl-dev
  # the GL layer (Platform/GL): EGL over Mesa, software rendering in tests
  libegl-dev libgl-dev libx11-dev libegl-mesa0 libgl1-mesa-dri
  # the render context: GL error texts
  libglu1-mesa-dev
  # behavior XML, and the QV chunk files: compressed blocks
  libexpat1-dev zlib1g-dev
  # windows, dialogs and message boxes (Platform/Gui)
  libgtk-3-dev
  # window tests run on a virtual X server
  xvfb xauth
  # the window tests' keyboard and mouse: the X test extension
  libxtst-dev
  # image coding: PNG, JPEG and zlib
  libpng-dev libjpeg62-turbo-dev zlib1g-dev
  # behavior scripts (Core/ScriptEngine)
  libmozjs-102-dev
  # the sound kit (Platform/SoundKit): audio output, Vorbis and MPEG audio
  # decoding; the tests encode their own Vorbis and MP3 data
  libsdl2-dev libvorbis-dev libmpg123-dev libmp3lame-dev
  # video (Platform/Media): demuxing, decoding, scaling, resampling, capture;
  # the tests encode their own clips
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavdevice-dev
  # the registry store (Platform/Registry)
  libsqlite3-dev
  # updates: signatures and digests; the tests' HTTPS server and certificate
  libsodium-dev libssl-dev
  # install cabinets (Platform/Cabinet); the tests make theirs with gcab
  libmspack-dev gcab
  # the page host's heap in release builds
  libmimalloc-dev
  # a comma-decimal locale, so tests catch text that follows the process locale
  locales
)

# One query for every package: one per package took seconds, which every
# scripts/play.sh paid.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "setup: all packages present"
fi

# The tests run under de_DE.UTF-8 when it exists.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating de_DE.UTF-8"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
