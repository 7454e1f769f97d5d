#!/usr/bin/env bash
# Cross-builds the show for 64-bit Windows with MinGW-w64 (Release, into
# build-win/): build-win/bin/qrb42m.exe with qrb42.nfo beside it, and
# build-win/bin/xmrender.exe. The tools that paint the pictures and compose the
# modules are built for this machine first, in build-win/host/.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

win_dir="${QRB_WIN_BUILD_DIR:-build-win}"

qrb_install_missing_packages

echo "== Configuring $win_dir/host (paint and compose for this machine)"
cmake -S . -B "$win_dir/host" -G Ninja "${QRB_RELEASE_OPTIONS[@]}" -DQRB_TESTS=OFF -DQRB_BENCH=OFF
echo "== Building paint and compose in $win_dir/host"
cmake --build "$win_dir/host" --target paint compose -j2

echo "== Configuring $win_dir (MinGW-w64, Release at -O2, warnings are errors)"
cmake -S . -B "$win_dir" -G Ninja "${QRB_RELEASE_OPTIONS[@]}" \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DQRB_HOST_TOOLS_DIR="$PWD/$win_dir/host/bin"
echo "== Building qrb42m.exe and xmrender.exe in $win_dir"
cmake --build "$win_dir" --target qrb42m xmrender -j2
ls -l "$win_dir/bin/qrb42m.exe" "$win_dir/bin/qrb42.nfo" "$win_dir/bin/xmrender.exe"
