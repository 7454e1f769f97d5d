#!/bin/sh
# Builds the XM loader fuzz target with clang and the sanitizers, replays the
# kept crash inputs, then fuzzes for about a minute from seeds the XM writer makes.
set -eu
cd "$(dirname "$0")/.."

fuzz_seconds=${FUZZ_SECONDS:-60}
# A fixed seed keeps the test run reproducible; set FUZZ_SEED=0 for a fresh one each run.
fuzz_seed=${FUZZ_SEED:-1}
build=build-fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DQRB_FUZZ=ON -DQRB_TESTS=OFF -DQRB_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target xm_loader_fuzz xm_seeds -j2

fuzzer="$build/bin/xm_loader_fuzz"
corpus="$build/xm-corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
"$build/bin/xm_seeds" "$corpus"

regressions=$(find fuzz/regressions -type f ! -name README | sort)
if [ -n "$regressions" ]; then
  echo "fuzz: replaying $(echo "$regressions" | wc -l) kept inputs"
  # shellcheck disable=SC2086
  "$fuzzer" -runs=1 $regressions
fi

echo "fuzz: fuzzing for $fuzz_seconds s"
"$fuzzer" -seed="$fuzz_seed" -max_total_time="$fuzz_seconds" -max_len=16384 -timeout=20 -rss_limit_mb=2048 \
  -print_final_stats=1 -artifact_prefix="$build/crash-" "$corpus"
