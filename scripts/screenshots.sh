#!/usr/bin/env bash
# Captures one frame of each mode of the show into docs/ for the README: the main
# part with a caption on screen, the NFO viewer, and the hidden part with its
# greetings waving. Frames are drawn off screen by qrb42m-capture (no display
# needed) and scaled to half size by ffmpeg to keep the repository small.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build_dir="${QRB_BUILD_DIR:-build}"
qrb_install_missing_packages
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
  cmake -S . -B "$build_dir" -G Ninja "${QRB_RELEASE_OPTIONS[@]}"
fi
cmake --build "$build_dir" --target qrb42m-capture -j2

docs="$PWD/docs"
shots="$(mktemp -d)"
trap 'rm -rf "$shots"' EXIT
mkdir -p "$docs"

# name, frames to run, key script, frame to keep
shot() {
  local name="$1" frames="$2" keys="$3" frame="$4"
  local arguments=(--frames "$frames" --png-frames "$frame" --out "$shots/$name")
  [ -n "$keys" ] && arguments+=(--keys "$keys")
  # From the build's bin folder, where the NFO lies beside the programs.
  (cd "$build_dir/bin" && ./qrb42m-capture "${arguments[@]}" >/dev/null)
  ffmpeg -v error -y -i "$(printf '%s/%s/frame-%05d.png' "$shots" "$name" "$frame")" \
    -vf scale=512:-1:flags=lanczos -pix_fmt rgb24 "$docs/$name.png"
  echo "== docs/$name.png: frame $frame${keys:+ after $keys}"
}

shot main 531 "" 530                    # "GRAPHICS BY / PELUX" typed out, slanted
shot viewer 420 "60:F3" 419             # the NFO scrolling beside the spinning outlines
shot hidden 801 "20:type=vexil" 800     # the greetings waving over the aurora
