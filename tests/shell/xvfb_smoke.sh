#!/usr/bin/env bash
# End to end on a real X server: start the show under Xvfb, answer its first
# question with Return, press F1 twice and Escape, and expect exit code 0.
# Usage: xvfb_smoke.sh path/to/qrb42m
set -uo pipefail
show="$(realpath "$1")"

fail() {
  echo "FAIL: $*" >&2
  xwininfo -root -tree 2>/dev/null | grep -v 'has no name' | head -20 >&2 || true
  exit 1
}

source "$(dirname "$0")/../support/xvfb.sh"
show_pid=""
cleanup() {
  if [ -n "$show_pid" ] && kill -0 "$show_pid" 2>/dev/null; then kill "$show_pid"; fi
  qrb_stop_xvfb
}
trap cleanup EXIT

qrb_start_xvfb 1280x1024x24 || fail "Xvfb did not start"
xdpyinfo >/dev/null 2>&1 || fail "Xvfb does not answer on $DISPLAY"

# Waits up to $2 tenths of a second for a window titled $1 and prints its id.
wait_for_window() {
  local id=""
  for _ in $(seq "$2"); do
    id="$(window_titled "$1")"
    [ -n "$id" ] && break
    sleep 0.1
  done
  echo "$id"
}

press_in_window() {
  local id="$1"
  shift
  xdotool mousemove --window "$id" 20 20 >/dev/null 2>&1 || true
  xdotool windowfocus --sync "$id" >/dev/null 2>&1 || xdotool windowfocus "$id" >/dev/null 2>&1 || true
  # Held for a moment, as a finger does: the show looks at some keys once per frame.
  local key
  for key in "$@"; do
    xdotool keydown "$key"
    sleep 0.2
    xdotool keyup "$key"
  done
}

# Return picks each box's default button; a refused display change asks again.
answer_boxes_until_show_window() {
  local id=""
  for _ in $(seq 100); do
    local box
    for title in "Start FullScreen?" " GL"; do
      box="$(window_titled "$title")"
      if [ -n "$box" ]; then
        press_in_window "$box" Return
        sleep 0.3
      fi
    done
    id="$(window_titled qrb42m)"
    if [ -n "$id" ] && [ -z "$(window_titled " GL")" ]; then
      echo "$id"
      return
    fi
    kill -0 "$show_pid" 2>/dev/null || return
    sleep 0.1
  done
}

workdir="$(mktemp -d)"
cp "$(dirname "$show")/qrb42.nfo" "$workdir/" 2>/dev/null || true
(cd "$workdir" && exec "$show") &
show_pid=$!

box="$(wait_for_window "Start FullScreen?" 150)"
[ -n "$box" ] || fail "the start-up question did not appear"
echo "start-up question in window $box"

window="$(answer_boxes_until_show_window)"
[ -n "$window" ] || fail "no window titled qrb42m"
echo "show window $window at $(geometry_of "$window")"
# Return answered Yes (the default button): full screen at the top left. The
# windowed show is centred 30 pixels above the middle of the 1280 x 1024 screen.
expected_geometry=("1024x768+0+0" "1024x768+128+98" "1024x768+0+0")
[ "$(geometry_of "$window")" = "${expected_geometry[0]}" ] || fail "full-screen window at $(geometry_of "$window")"
sleep 0.5

for round in 1 2; do
  old_window="$window"
  press_in_window "$window" F1
  sleep 1
  # On a busy machine the old window may still stand: wait for the new one.
  for _ in $(seq 100); do
    window="$(answer_boxes_until_show_window)"
    [ -n "$window" ] && [ "$window" != "$old_window" ] && break
    window=""
    sleep 0.1
  done
  [ -n "$window" ] || fail "no new window titled qrb42m after F1 number $round"
  echo "show window $window at $(geometry_of "$window") after F1 number $round"
  [ "$(geometry_of "$window")" = "${expected_geometry[$round]}" ] ||
    fail "after F1 number $round the window is at $(geometry_of "$window"), not ${expected_geometry[$round]}"
  sleep 0.5
done

press_in_window "$window" Escape
for _ in $(seq 100); do
  kill -0 "$show_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$show_pid" 2>/dev/null && fail "the show still runs 10 s after Escape"
wait "$show_pid"
code=$?
show_pid=""
rm -rf "$workdir"
[ "$code" -eq 0 ] || fail "the show exited with code $code"
echo "PASS: the show ended with exit code 0"
