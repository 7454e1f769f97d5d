#!/usr/bin/env bash
# Builds the show as a web page with Emscripten into build-web/ and leaves the
# folder to publish in build-web/site/ (index.html, qrb42m.js, .wasm, the
# thread worker, the audio worklet and qrb42.nfo). The resources are made by
# the host's tools, built first in build/ as run.sh and test.sh build them.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

host_dir="${QRB_BUILD_DIR:-build}"
web_dir="${QRB_WEB_BUILD_DIR:-build-web}"

qrb_install_missing_packages
qrb_install_missing_packages "${QRB_WEB_PACKAGES[@]}"
# Debian's emcc finds its JavaScript modules (acorn) only here.
export NODE_PATH=/usr/share/nodejs

echo "== Building the resource tools in $host_dir"
cmake -S . -B "$host_dir" -G Ninja "${QRB_RELEASE_OPTIONS[@]}" > /dev/null
cmake --build "$host_dir" --target paint compose glyph-atlas -j2

echo "== Configuring $web_dir (Emscripten, warnings are errors)"
emcmake cmake -S . -B "$web_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DQRB_WERROR=ON "-DQRB_HOST_TOOLS=$PWD/$host_dir/bin"
echo "== Building the page in $web_dir"
cmake --build "$web_dir" -j2
echo "== The page is in $web_dir/site/ (serve it with scripts/serve-web.sh)"
