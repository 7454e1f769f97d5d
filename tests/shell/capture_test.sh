#!/usr/bin/env bash
# qrb42m-capture end to end: ten frames as 1024 x 768 PNGs with the start-up
# question recorded, frame selection, no PNGs unless asked, write failures that
# name the file and leave nothing half-written, and clean refusals of bad arguments.
# Usage: capture_test.sh path/to/qrb42m-capture
set -uo pipefail
capture="$(realpath "$1")"
source "$(dirname "$0")/../support/checks.sh"

# Width and height from a PNG's header, as "WxH".
png_size() {
  local bytes
  bytes=($(od -An -tu1 -j16 -N8 "$1"))
  echo "$(((bytes[0] << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3]))x$(((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]))"
}

cd "$work"
"$capture" --frames 10 --png-every 1 --out ten >ten.log 2>&1 || fail "--frames 10 exited $?: $(cat ten.log)"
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

"$capture" --frames 12 --out plain >/dev/null 2>&1 || fail "--frames 12 alone failed"
[ -z "$(cd plain && ls frame-*.png 2>/dev/null)" ] || fail "PNGs written without being asked for"
[ "$(stat -c %s plain/audio.wav)" -eq $((44 + 12 * 7056 / 10 * 4)) ] || fail "audio.wav of 12 frames is $(stat -c %s plain/audio.wav) bytes"

"$capture" --frames 9 --png-every 4 --out every >/dev/null 2>&1 || fail "--png-every 4 failed"
[ "$(cd every && echo frame-*.png)" = "frame-00000.png frame-00004.png frame-00008.png" ] ||
  fail "--png-every 4 wrote: $(cd every && echo frame-*.png)"

"$capture" --frames 8 --png-frames 2,7 --keys 3:F3,5:type=ab --out list >/dev/null 2>&1 || fail "--png-frames failed"
[ "$(cd list && echo frame-*.png)" = "frame-00002.png frame-00007.png" ] ||
  fail "--png-frames 2,7 wrote: $(cd list && echo frame-*.png)"

# Escape on frame 3 ends the run: frames 0 to 2 are shown, the Escape frame is not.
"$capture" --frames 20 --png-every 1 --keys 3:ESC --out esc >/dev/null 2>&1 || fail "--keys 3:ESC failed"
[ "$(cd esc && echo frame-*.png)" = "frame-00000.png frame-00001.png frame-00002.png" ] ||
  fail "Escape on frame 3 wrote: $(cd esc && echo frame-*.png)"

"$capture" --frames 2 --answer yes --out yes >/dev/null 2>&1 || fail "--answer yes failed"
[ "$(head -n1 yes/messages.txt)" = "Start FullScreen?|Would You Like To Run In Fullscreen Mode?|yes" ] ||
  fail "--answer yes recorded: $(head -n1 yes/messages.txt)"

# A run with more sound than a WAV file holds is refused before it starts.
"$capture" --frames 1600000 --out long >long.log 2>&1 && fail "a run too long for a WAV file was accepted"
grep -q "more sound than a WAV file holds" long.log || fail "no word on the WAV limit: $(cat long.log)"
[ -e long ] && fail "the run too long for a WAV file still ran"

# Writes that fail (here files may not grow past 100 KiB) name the file and the
# reason, end the run at once, and leave no empty or cut-short file behind.
write_limited() {
  (
    ulimit -f 100
    trap '' XFSZ
    exec "$capture" "$@"
  )
}
write_limited --frames 5000 --out full-wav >full-wav.log 2>&1 && fail "a WAV that cannot be written was accepted"
grep -q "cannot write 'full-wav/audio.wav': File too large" full-wav.log || fail "full WAV: $(cat full-wav.log)"
stopped="$(grep -o 'stopped after frame [0-9]*' full-wav.log | grep -o '[0-9]*$')"
[ -n "$stopped" ] && [ "$stopped" -lt 100 ] || fail "a failed WAV did not stop the run at once: $(cat full-wav.log)"
[ -e full-wav/audio.wav ] && fail "the cut-short audio.wav was left"
write_limited --frames 3 --png-every 1 --out full-png >full-png.log 2>&1 && fail "a PNG that cannot be written was accepted"
grep -q "cannot write 'full-png/frame-00000.png': File too large" full-png.log || fail "full PNG: $(cat full-png.log)"
[ -z "$(find full-png -name '*.png')" ] || fail "a cut-short PNG was left: $(ls full-png)"
# Its messages go through a pipe, which the limit does not touch.
(
  ulimit -f 0
  trap '' XFSZ
  exec "$capture" --frames 3 --out empty
) 2>&1 | cat >empty.log
[ "${PIPESTATUS[0]}" -ne 0 ] || fail "writing into files that cannot grow was accepted"
grep -q "cannot write 'empty/audio.wav': File too large" empty.log || fail "no room at all: $(cat empty.log)"
left="$(find empty -type f -empty ! -name stdout.txt)"
[ -z "$left" ] || fail "empty files were left: $left"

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

finish_checks
