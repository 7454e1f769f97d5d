#!/usr/bin/env bash
# Instructions per output frame of our FillBlock and of libxmp's render call on
# the same modules, counted by callgrind in one run per module, then the share
# of each of our functions in our count.
#   usage: bench/versus_libxmp.sh [BUILD_DIR] [SECONDS]   (defaults: build, 60)
# Needs bench_versus_libxmp built in BUILD_DIR (Release) and valgrind.
set -euo pipefail

build_dir="${1:-build}"
seconds="${2:-60}"
program="$build_dir/bin/bench_versus_libxmp"
modules=(107 139 32ch)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The inclusive count of the function whose name matches $2 in callgrind file $1.
inclusive_count() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v name="$2" 'index($0, name) && !found++ { gsub(",", "", $1); print $1 }'
}

callgrind() {
  valgrind --tool=callgrind --collect-atstart=no --callgrind-out-file="$1" "${@:2}" >/dev/null 2>&1
}

echo "| module | ours, instructions per output frame | libxmp | ratio |"
echo "|---|---|---|---|"
for module in "${modules[@]}"; do
  callgrind "$work/$module.both" --toggle-collect='*RenderWithOurs*' --toggle-collect='*RenderWithLibxmp*' \
    "$program" "$module" --seconds "$seconds"
  callgrind "$work/$module.ours" --toggle-collect='*RenderWithOurs*' \
    "$program" "$module" --seconds "$seconds" --only ours
  frames="$("$program" "$module" --seconds "$seconds" --only ours | sed -n 's/^module .*, \([0-9]*\) frames.*/\1/p')"
  ours="$(inclusive_count "$work/$module.both" RenderWithOurs)"
  libxmp="$(inclusive_count "$work/$module.both" RenderWithLibxmp)"
  awk -v m="$module" -v o="$ours" -v l="$libxmp" -v f="$frames" \
    'BEGIN { printf "| %s | %.0f | %.0f | %.2f |\n", m, o / f, l / f, o / l }'
done

echo
echo "Share of each of our functions in our count (those above 0.5 %):"
for module in "${modules[@]}"; do
  echo "module $module:"
  callgrind_annotate --threshold=100 "$work/$module.ours" 2>/dev/null |
    sed -n '/file:function/,$p' |
    awk 'match($0, /\( *[0-9.]+%\)/) {
           share = substr($0, RSTART + 1, RLENGTH - 3) + 0
           name = substr($0, RSTART + RLENGTH + 2)
           sub(/^\?\?\?:/, "", name)
           sub(/ \[[^]]*\]$/, "", name)
           if (share >= 0.5) printf "  %6.2f %%  %s\n", share, name
         }'
done
