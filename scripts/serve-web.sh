#!/usr/bin/env bash
# Serves the page that build-web.sh made on 127.0.0.1, with the two headers
# that let it use threads (shared memory): Cross-Origin-Opener-Policy and
# Cross-Origin-Embedder-Policy. Prints the address, then serves until stopped.
#   scripts/serve-web.sh [PORT]    (default 8042; 0 picks a free port)
set -euo pipefail
cd "$(dirname "$0")/.."
site="${QRB_WEB_SITE:-build-web/site}"
port="${1:-8042}"
if [ ! -f "$site/index.html" ]; then
  echo "No page in $site: run scripts/build-web.sh first." >&2
  exit 1
fi
exec python3 - "$site" "$port" <<'PYTHON'
import functools, http.server, sys

class IsolatedHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.js': 'text/javascript', '.wasm': 'application/wasm', '.nfo': 'text/plain'}

    def end_headers(self):
        self.send_header('Cross-Origin-Opener-Policy', 'same-origin')
        self.send_header('Cross-Origin-Embedder-Policy', 'require-corp')
        self.send_header('Cache-Control', 'no-cache')
        super().end_headers()

    def log_message(self, *args):
        pass

site, port = sys.argv[1], int(sys.argv[2])
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(IsolatedHandler, directory=site))
print(f'Serving {site} at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)', flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
