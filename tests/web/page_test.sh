#!/usr/bin/env bash
# Serves the web page and runs page_test.mjs against it in headless Chromium.
#   tests/web/page_test.sh SITE_DIR RAW_DIR OUT_DIR
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
site="$(cd "$1" && pwd)"
raw="$(cd "$2" && pwd)"
out="$3"
source "$root/scripts/deps.sh"
qrb_install_npm_project "$here"

log="$(mktemp)"
QRB_WEB_SITE="$site" bash "$root/scripts/serve-web.sh" 0 > "$log" 2>&1 &
server=$!
trap 'kill "$server" 2> /dev/null || true; rm -f "$log"' EXIT
address=""
for _ in $(seq 100); do
  address="$(grep -o 'http://127.0.0.1:[0-9]*/' "$log" || true)"
  [ -n "$address" ] && break
  kill -0 "$server" 2> /dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$address" ] || { echo "the server printed no address" >&2; exit 1; }
node --test-reporter=spec "$here/page_test.mjs" "$address" "$raw" "$out" 2>&1 || exit 1
