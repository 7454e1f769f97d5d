#!/usr/bin/env bash
# End to end under Wine on Xvfb: the real qrb42m.exe answers its questions,
# draws the main part, the NFO viewer and the hidden part (each screenshot is
# told apart by the golden frames of the Linux build), toggles full screen
# twice and ends with exit code 0 on Escape.
# Usage: wine_show_test.sh path/to/qrb42m.exe SCREEN (1280x1024 or 1024x768) [pulse]
# On a 1280 x 1024 screen the display change to 1024 x 768 is refused and the
# show goes on windowed; on a 1024 x 768 one it runs full screen. With "pulse"
# a PulseAudio null sink is the sound device and its monitor must record music;
# without, Wine has no sound device and the show must run silent.
# Needs WINEPREFIX, an initialised prefix (CTest gives it build-win/wine).
set -uo pipefail
show="$(realpath "$1")"
screen="$2"
audio="${3:-none}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../support/xvfb.sh"
goldens=("$here/../../effects/golden/backdrop.ppm" "$here/../../text/golden/nfo_viewer.ppm"
         "$here/../../effects/golden/hidden_part.ppm")
golden_names=(main nfo hidden)
export WINEDEBUG=-all

work="$(mktemp -d)"
pulse_pid=""
parec_pid=""
show_pid=""
fail() {
  echo "FAIL ($screen, $audio): $*" >&2
  xwininfo -root -tree 2>/dev/null | grep -v 'has no name' | head -20 >&2 || true
  exit 1
}
cleanup() {
  if [ -n "$show_pid" ] && kill -0 "$show_pid" 2>/dev/null; then kill "$show_pid"; fi
  [ -n "$parec_pid" ] && kill "$parec_pid" 2>/dev/null
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null
  qrb_stop_xvfb
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
[ -d "${WINEPREFIX:-}" ] || fail "WINEPREFIX is not an initialised Wine prefix"
# Wine's desktop takes its size from the display of the first program the
# prefix's server runs: wait for an earlier server to end, so this show's
# screen is the one it sees.
wineserver -w

qrb_start_xvfb "${screen}x24" || fail "Xvfb did not start"

# A private PulseAudio server with one null sink; parec records what reaches it.
# Without one, Wine must find no sound device: no server to reach.
export PULSE_SERVER="unix:$work/pulse/native"
if [ "$audio" = pulse ]; then
  mkdir -p "$work/pulse"
  HOME="$work/pulse" XDG_RUNTIME_DIR="$work/pulse" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --disallow-exit --disable-shm=yes \
    --load="module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    --load="module-null-sink sink_name=qrb_sink rate=44100" >"$work/pulse.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 100); do
    [ -S "$work/pulse/native" ] && break
    sleep 0.1
  done
  [ -S "$work/pulse/native" ] || fail "PulseAudio did not start: $(tail -3 "$work/pulse.log")"
fi

# Waits up to $2 tenths of a second for a window titled $1 and prints its id.
wait_for_window() {
  local id=""
  for _ in $(seq "$2"); do
    id="$(window_titled "$1")"
    [ -n "$id" ] && break
    kill -0 "$show_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$id"
}
press() {
  local window="$1"
  shift
  # Without a window manager the keyboard follows the pointer: put it inside.
  xdotool mousemove --window "$window" 20 20 >/dev/null 2>&1 || true
  xdotool windowfocus "$window" >/dev/null 2>&1 || true
  # Held for half a second: the show looks at Escape and F1 once per frame,
  # and a frame of llvmpipe under Wine on a busy machine can take a while.
  local key
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.5
    xdotool keyup "$key"
    sleep 0.1
  done
}
answer_box() {
  local box
  box="$(wait_for_window "$1" 200)"
  [ -n "$box" ] || fail "no box titled '$1'"
  sleep 0.3
  xdotool key --window "$box" Return >/dev/null 2>&1
}

# The show window after the questions: with a refused display change the
# second question appears and Yes goes on windowed, centred 30 pixels above the
# middle (Wine puts the client 4 and 23 pixels inside the frame).
open_show_window() {
  if [ "$screen" = 1280x1024 ]; then
    answer_box " GL"
    expected="1024x768+132+121"
  else
    expected="1024x768+0+0"
  fi
  window="$(wait_for_window qrb42m 300)"
  [ -n "$window" ] || fail "no window titled qrb42m"
  [ -z "$(window_titled " GL")" ] || fail "the display change was refused on a $screen screen"
  [ "$(geometry_of "$window")" = "$expected" ] || fail "the show window is at $(geometry_of "$window"), not $expected"
}

# Which part a screenshot of the window shows: the golden frame it is closest to,
# and by how much it beats the runner-up. Compared on 8 x 8 reductions of the
# top quarter (sky, aurora, or the viewer's black), where the parts differ most
# and the moving text covers least; the measure is the sum of the PSNRs of
# luma and both chroma channels.
part_on_screen() {
  local full="$work/$1.full.ppm" shot="$work/$1.ppm" colours=0
  # The first frames take a while to come (pictures loading, a slow machine).
  for _ in $(seq 60); do
    xwd -id "$window" -silent 2>/dev/null | xwdtopnm 2>/dev/null >"$full"
    colours="$(ppmhist -noheader "$full" 2>/dev/null | wc -l)"
    [ "$colours" -ge 100 ] && break
    sleep 0.5
  done
  [ "$colours" -ge 100 ] || fail "screenshot $1 has only $colours colours"
  pnmtopng "$full" >"${QRB_WINE_SHOTS:-$work}/$1-$screen.png" 2>/dev/null
  pamscale -reduce 8 "$full" 2>/dev/null | pamcut -top 0 -height 24 >"$shot"
  local i psnr
  seen_part=""
  best_psnr=0
  second_psnr=0
  for i in "${!goldens[@]}"; do
    pamcut -top 0 -height 24 "${goldens[$i]}" >"$work/golden.ppm"
    psnr="$(pnmpsnr -machine "$shot" "$work/golden.ppm" 2>/dev/null | awk '{ print $1 + $2 + $3 }')"
    if awk -v a="$psnr" -v b="$best_psnr" 'BEGIN { exit !(a > b) }'; then
      second_psnr="$best_psnr"
      best_psnr="$psnr"
      seen_part="${golden_names[$i]}"
    elif awk -v a="$psnr" -v b="$second_psnr" 'BEGIN { exit !(a > b) }'; then
      second_psnr="$psnr"
    fi
  done
}
# A switch loads and pre-renders the next module first, which takes a while on
# a busy machine: the part has 30 s to show.
expect_part() {
  for _ in $(seq 15); do
    part_on_screen "$1"
    [ "$seen_part" = "$2" ] && break
    sleep 2
  done
  echo "$1: looks like the $seen_part part ($best_psnr dB against $second_psnr dB for the next best)"
  [ "$seen_part" = "$2" ] || fail "$1 shows the $seen_part part, not the $2 part"
  awk -v a="$best_psnr" -v b="$second_psnr" 'BEGIN { exit !(a - b >= 5) }' ||
    fail "$1 is too close to another part to tell"
}

# The show starts in a folder of its own, as through a shortcut: the NFO of the
# viewer is the one beside the exe.
[ -f "$(dirname "$show")/qrb42.nfo" ] || fail "no qrb42.nfo beside $show"
if [ "$audio" = pulse ]; then
  parec --device=qrb_sink.monitor --file-format=wav "$work/music.wav" &
  parec_pid=$!
  recording_started=$SECONDS
fi
(cd "$work" && exec wine "$show") >"$work/show.log" 2>&1 &
show_pid=$!

answer_box "Start FullScreen?"
open_show_window
echo "show window $window at $(geometry_of "$window")"
sleep 3
expect_part main-part main
press "$window" F3
sleep 2
expect_part nfo-viewer nfo
press "$window" F3
sleep 2
expect_part back-from-nfo main
xdotool mousemove --window "$window" 20 20 >/dev/null 2>&1
xdotool windowfocus "$window" >/dev/null 2>&1
xdotool type --delay 150 vexil
sleep 2
expect_part hidden-part hidden
if [ "$audio" = pulse ]; then
  # The hidden part's module plays on past the end of the 2-second ring: the
  # device loops it and the music thread keeps it filled.
  hidden_music_from=$((SECONDS - recording_started))
  sleep 5
fi

# After F1: waits up to 10 s for the show window to be made anew (another id
# than $1) and prints its id. On the small screen each switch to full screen is
# refused again and the question is answered with Yes on the way.
wait_for_new_window() {
  local id="" box
  for _ in $(seq 100); do
    box="$(window_titled " GL")"
    if [ -n "$box" ]; then
      sleep 0.3
      xdotool key --window "$box" Return >/dev/null 2>&1
    fi
    id="$(window_titled qrb42m)"
    [ -n "$id" ] && [ "$id" != "$1" ] && [ -z "$(window_titled " GL")" ] && break
    id=""
    kill -0 "$show_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$id"
}

for round in 1 2; do
  old_window="$window"
  window=""
  for attempt in 1 2 3; do
    press "$old_window" F1
    window="$(wait_for_new_window "$old_window")"
    [ -n "$window" ] && break
    echo "no new window 10 s after F1 number $round (press $attempt)"
  done
  [ -n "$window" ] || fail "no new window after F1 number $round"
  echo "after F1 number $round: window $window at $(geometry_of "$window")"
  sleep 1
done
[ "$(geometry_of "$window")" = "$expected" ] || fail "after two F1 the window is at $(geometry_of "$window"), not $expected"
expect_part hidden-after-f1 hidden

# A press that falls between two frames of a stalled machine is missed (the
# key is up again before the frame looks): press once more, as a user would.
for attempt in 1 2 3; do
  press "$window" Escape
  for _ in $(seq 100); do
    kill -0 "$show_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$show_pid" 2>/dev/null || break
  echo "still running 10 s after Escape number $attempt"
done
kill -0 "$show_pid" 2>/dev/null && fail "the show still runs after three presses of Escape"
wait "$show_pid"
code=$?
show_pid=""
[ "$code" -eq 0 ] || fail "the show exited with code $code: $(grep -v '^ALSA' "$work/show.log" | tail -5)"

if [ "$audio" = pulse ]; then
  kill "$parec_pid" 2>/dev/null
  wait "$parec_pid" 2>/dev/null
  parec_pid=""
  from=$((hidden_music_from + 3))
  rms="$(sox "$work/music.wav" -n trim "$from" 3 stat 2>&1 | awk '/RMS +amplitude/ { print $3 }')"
  echo "the null sink recorded music at RMS amplitude $rms from $from s to $((from + 3)) s"
  awk -v r="${rms:-0}" 'BEGIN { exit !(r > 0.005) }' || fail "the null sink recorded silence (RMS $rms)"
fi
echo "PASS: qrb42m.exe ran the show on a $screen screen ($audio sound) and ended with exit code 0"
