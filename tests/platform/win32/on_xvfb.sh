#!/usr/bin/env bash
# Runs a command with DISPLAY on a private Xvfb (1280 x 1024), for the Windows
# tests that open windows under Wine. Usage: on_xvfb.sh COMMAND [ARGS...]
set -uo pipefail
source "$(dirname "$0")/../../support/xvfb.sh"
trap qrb_stop_xvfb EXIT
if ! qrb_start_xvfb 1280x1024x24; then
  echo "Xvfb did not start" >&2
  exit 1
fi
"$@"
