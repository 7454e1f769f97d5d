#!/usr/bin/env bash
# With no display no message box can be shown: the show must say so on standard
# error, once per box and with SDL's reason, and still end with exit code 0
# (the start-up question counts as unanswered, then the window cannot open).
# Usage: message_box_reason.sh path/to/qrb42m
set -uo pipefail
show="$(realpath "$1")"
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT

env -u DISPLAY -u WAYLAND_DISPLAY timeout 30 "$show" >/dev/null 2>"$errors"
code=$?
cat "$errors"
[ "$code" -eq 0 ] || { echo "FAIL: exit code $code, expected 0"; exit 1; }

# One line per box, each naming the box and giving a reason after the colon.
expect_once() {
  local count
  count="$(grep -cF "could not show the message box \"$1\": " "$errors")"
  [ "$count" -eq 1 ] || { echo "FAIL: $count lines for the box \"$1\", expected 1"; exit 1; }
  grep -F "could not show the message box \"$1\": " "$errors" | grep -qE '": .*[[:alpha:]]' ||
    { echo "FAIL: no reason given for the box \"$1\""; exit 1; }
}
expect_once "Start FullScreen?"
expect_once "ERROR"
[ "$(grep -c 'could not show the message box' "$errors")" -eq 2 ] || { echo "FAIL: other boxes reported"; exit 1; }
echo "PASS"
