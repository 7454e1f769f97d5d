#!/usr/bin/env bash
# Makes the Wine prefix $1 when it is not there yet (about 10 s and 700 MB), so
# that the Windows tests need nothing from the home folder.
# Usage: wine_prefix.sh PREFIX
set -euo pipefail
export WINEPREFIX="$1" WINEDEBUG=-all
if [ -f "$WINEPREFIX/system.reg" ]; then
  exit 0
fi
echo "Making the Wine prefix $WINEPREFIX"
# A display is not needed to make a prefix; without one wineboot says so on
# stderr and goes on.
wineboot -i >/dev/null 2>&1
wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix in $WINEPREFIX" >&2; exit 1; }
