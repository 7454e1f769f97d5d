#!/usr/bin/env bash
# scripts/run.sh with no display must say that a display is needed, show the
# capture tool instead, fail, and never start the show.
# Usage: run_script_test.sh path/to/scripts/run.sh build-dir
set -uo pipefail
run_script="$1"
build_dir="$2"
output="$(env -u DISPLAY -u WAYLAND_DISPLAY QRB_BUILD_DIR="$build_dir" bash "$run_script" 2>&1)"
code=$?
echo "$output"
[ "$code" -ne 0 ] || { echo "FAIL: run.sh exited 0 without a display"; exit 1; }
grep -q "needs a display" <<<"$output" || { echo "FAIL: no word that a display is needed"; exit 1; }
grep -q "qrb42m-capture" <<<"$output" || { echo "FAIL: no capture example"; exit 1; }
grep -q "Starting" <<<"$output" && { echo "FAIL: run.sh started the show"; exit 1; }
echo "PASS"
