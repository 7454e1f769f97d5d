#!/usr/bin/env bash
# Builds the show (Release, into build/) and starts it on this machine's display.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build_dir="${QRB_BUILD_DIR:-build}"

qrb_install_missing_packages

# A folder configured otherwise (a developer's own) is built as it is.
if [ ! -f "$build_dir/CMakeCache.txt" ] || grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build_dir/CMakeCache.txt"; then
  echo "== Configuring $build_dir (Release at -O2, warnings are errors)"
  cmake -S . -B "$build_dir" -G Ninja "${QRB_RELEASE_OPTIONS[@]}"
fi
echo "== Building qrb42m and qrb42m-capture in $build_dir"
cmake --build "$build_dir" --target qrb42m qrb42m-capture -j2

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  cat >&2 <<MESSAGE
qrb42m needs a display: neither DISPLAY nor WAYLAND_DISPLAY is set.
Run this script from a graphical session, or capture frames without a display:
  $build_dir/bin/qrb42m-capture --frames 600 --png-every 60 --keys 200:F3,400:F3 --out capture
which writes capture/frame-NNNNN.png, capture/audio.wav and capture/messages.txt.
MESSAGE
  exit 1
fi

# The NFO viewer reads qrb42.nfo from the working directory; the build puts it beside the show.
echo "== Starting $build_dir/bin/qrb42m (Escape quits)"
cd "$build_dir/bin"
exec ./qrb42m
