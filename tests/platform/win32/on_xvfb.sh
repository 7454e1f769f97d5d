#!/usr/bin/env bash
# Runs a command with DISPLAY on a private Xvfb (1280 x 1024), for the Windows
# tests that open windows under Wine. Usage: on_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
display_file="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$display_file"' EXIT
for _ in $(seq 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -n1 "$display_file")"
unset WAYLAND_DISPLAY
"$@"
