#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then the player's
# tests under AddressSanitizer and UndefinedBehaviorSanitizer, then the fuzzer.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh

qrb_install_missing_packages

echo "== Configuring build/ (Release, warnings are errors)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQRB_WERROR=ON
echo "== Building everything in build/"
cmake --build build -j2
echo "== Running the tests of build/"
(cd build && ctest --output-on-failure -j2)

echo "== Configuring build-asan/ (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQRB_WERROR=ON -DQRB_SANITIZE=ON -DQRB_BENCH=OFF
echo "== Building player_tests in build-asan/"
cmake --build build-asan --target player_tests -j2
echo "== Running the player tests under the sanitizers"
(cd build-asan && ctest --output-on-failure -j2 -L '^player$')

if [ -f scripts/fuzz.sh ]; then
  echo "== Fuzzing the module loader (scripts/fuzz.sh)"
  bash scripts/fuzz.sh
else
  echo "== scripts/fuzz.sh is not there: no fuzzing"
fi
echo "== All tests passed."
