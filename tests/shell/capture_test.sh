#!/usr/bin/env bash
# qrb42m-capture end to end: ten frames as 1024 x 768 PNGs with the start-up
# question recorded, frame selection, and clean refusals of bad arguments.
# Usage: capture_test.sh path/to/qrb42m-capture
set -uo pipefail
capture="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Width and height from a PNG's header, as "WxH".
png_size() {
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

cd "$work"
"$capture" --frames 10 --out ten >ten.log 2>&1 || fail "--frames 10 exited $?: $(cat ten.log)"
pngs=(ten/frame-*.png)
[ "${#pngs[@]}" -eq 10 ] || fail "expected 10 PNGs, found ${#pngs[@]}"
for i in $(seq 0 9); do
  file="$(printf 'ten/frame-%05d.png' "$i")"
  [ -f "$file" ] || { fail "missing $file"; continue; }
  [ "$(png_size "$file")" = "1024x768" ] || fail "$file is $(png_size "$file")"
done
first="$(head -n1 ten/messages.txt)"
[ "$first" = "Start FullScreen?|Would You Like To Run In Fullscreen Mode?|no" ] || fail "first message line: $first"
[ "$(head -c4 ten/audio.wav)" = "RIFF" ] || fail "audio.wav is no WAV file"
[ -f ten/stdout.txt ] || fail "no stdout.txt"

"$capture" --frames 9 --png-every 4 --out every >/dev/null 2>&1 || fail "--png-every 4 failed"
[ "$(cd every && echo frame-*.png)" = "frame-00000.png frame-00004.png frame-00008.png" ] ||
  fail "--png-every 4 wrote: $(cd every && echo frame-*.png)"

"$capture" --frames 8 --png-frames 2,7 --keys 3:F3,5:type=ab --out list >/dev/null 2>&1 || fail "--png-frames failed"
[ "$(cd list && echo frame-*.png)" = "frame-00002.png frame-00007.png" ] ||
  fail "--png-frames 2,7 wrote: $(cd list && echo frame-*.png)"

# Escape on frame 3 ends the run: frames 0 to 2 are shown, the Escape frame is not.
"$capture" --frames 20 --keys 3:ESC --out esc >/dev/null 2>&1 || fail "--keys 3:ESC failed"
[ "$(cd esc && echo frame-*.png)" = "frame-00000.png frame-00001.png frame-00002.png" ] ||
  fail "Escape on frame 3 wrote: $(cd esc && echo frame-*.png)"

"$capture" --frames 2 --answer yes --out yes >/dev/null 2>&1 || fail "--answer yes failed"
[ "$(head -n1 yes/messages.txt)" = "Start FullScreen?|Would You Like To Run In Fullscreen Mode?|yes" ] ||
  fail "--answer yes recorded: $(head -n1 yes/messages.txt)"

bad_arguments=(
  ""
  "--frames"
  "--frames 0"
  "--frames ten"
  "--frames 5 --answer maybe"
  "--frames 5 --keys 3"
  "--frames 5 --keys 3:F9"
  "--frames 5 --keys x:ESC"
  "--frames 5 --keys 3:type="
  "--frames 5 --png-every 0"
  "--frames 5 --png-every 2 --png-frames 1"
  "--frames 5 --png-frames 1,,2"
  "--frames 5 --colour red"
  "stray"
)
for arguments in "${bad_arguments[@]}"; do
  # shellcheck disable=SC2086
  "$capture" $arguments --out bad >out.log 2>err.log
  code=$?
  [ "$code" -ne 0 ] || fail "'$arguments' was accepted"
  grep -q "qrb42m-capture:" err.log || fail "'$arguments' gave no message"
  [ -e bad ] && fail "'$arguments' still ran the show"
done

[ "$failures" -eq 0 ] || exit 1
echo "PASS"
