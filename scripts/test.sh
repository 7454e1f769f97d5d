#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then the web
# page in headless Chromium, then the player's tests under AddressSanitizer and
# UndefinedBehaviorSanitizer, then the fuzzer, then the Windows cross build with
# its unit tests and the real exe under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

build_dir="${QRB_BUILD_DIR:-build}"
asan_dir="${QRB_ASAN_BUILD_DIR:-build-asan}"
web_dir="${QRB_WEB_BUILD_DIR:-build-web}"

qrb_install_missing_packages

echo "== Configuring $build_dir (Release at -O2, warnings are errors)"
cmake -S . -B "$build_dir" -G Ninja "${QRB_RELEASE_OPTIONS[@]}"
echo "== Building everything in $build_dir"
cmake --build "$build_dir" -j2
echo "== Running the tests of $build_dir"
(cd "$build_dir" && ctest --output-on-failure -j2)
echo "== Making the Debian package in $build_dir and checking it"
rm -f "$build_dir"/qrb42m_*_amd64.deb
(cd "$build_dir" && cpack -G DEB)
bash tests/tools/package_test.sh "$build_dir"/qrb42m_*_amd64.deb

echo "== Building the web page (scripts/build-web.sh into $web_dir)"
QRB_BUILD_DIR="$build_dir" QRB_WEB_BUILD_DIR="$web_dir" bash scripts/build-web.sh
echo "== Running the web page in headless Chromium"
bash tests/web/page_test.sh "$web_dir/site" "$web_dir/resources/raw" "$web_dir/page-test"

echo "== Configuring $asan_dir (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B "$asan_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRB_WERROR=ON -DQRB_SANITIZE=ON -DQRB_BENCH=OFF
echo "== Building player_tests in $asan_dir"
cmake --build "$asan_dir" --target player_tests -j2
echo "== Running the player tests under the sanitizers"
(cd "$asan_dir" && ctest --output-on-failure -j2 -L '^player$')

if [ -f scripts/fuzz.sh ]; then
  echo "== Fuzzing the module loader (scripts/fuzz.sh)"
  bash scripts/fuzz.sh
else
  echo "== scripts/fuzz.sh is not there: no fuzzing"
fi
echo "== Cross-building for Windows (scripts/build-windows.sh)"
win_dir="${QRB_WIN_BUILD_DIR:-build-win}"
QRB_WIN_BUILD_DIR="$win_dir" bash scripts/build-windows.sh
echo "== Building the Windows tests in $win_dir"
cmake --build "$win_dir" --target player_tests resources_tests platform_tests -j2
# Under Wine, each on a private Xvfb, in a Wine prefix the tests make in the
# build folder (about 10 s and 700 MB the first time): the unit tests, then the
# real qrb42m.exe end to end (about a minute: windowed and silent on a screen
# too big for the display change, full screen with a PulseAudio null sink).
echo "== Running the Windows tests under Wine"
ctest --test-dir "$win_dir" --output-on-failure -j2
echo "== All tests passed."
