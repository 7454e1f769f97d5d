#!/usr/bin/env bash
# The Debian package: its files, its dependencies, and the show unpacked into a
# throwaway root finding its NFO from any working folder.
# Usage: package_test.sh path/to/qrb42m_VERSION_amd64.deb
set -uo pipefail
deb="$(realpath "$1")"
source "$(dirname "$0")/../support/checks.sh"

[[ "$(basename "$deb")" =~ ^qrb42m_[0-9]+\.[0-9]+\.[0-9]+_amd64\.deb$ ]] || fail "package named $(basename "$deb")"
[ "$(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Architecture)" = "qrb42m amd64" ] ||
  fail "control says $(dpkg-deb -f "$deb" Package) $(dpkg-deb -f "$deb" Architecture)"

files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)"
expected_files="./usr/bin/qrb42m
./usr/bin/qrb42m-capture
./usr/bin/xmrender
./usr/share/applications/qrb42m.desktop
./usr/share/icons/hicolor/128x128/apps/qrb42m.png
./usr/share/qrb42m/qrb42.nfo"
[ "$files" = "$expected_files" ] || fail "files are: $files"

# Computed from the programs (the libraries they link), plus Mesa's EGL and
# drivers, which the off-screen capture loads at run time.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libsdl2-2.0-0 libfreetype6 libopengl0 libglu1-mesa zlib1g libegl-mesa0 libgl1-mesa-dri; do
  [[ ", $depends," == *", $library"[\ ,]* ]] || fail "no dependency on $library in: $depends"
done

# Unpacked, the capture tool runs from another folder; F3 opens the viewer with
# the NFO from the package's data folder, and without that file F3 does nothing.
root="$work/root"
dpkg-deb -x "$deb" "$root"
mkdir "$work/elsewhere"
cd "$work/elsewhere"
capture="$root/usr/bin/qrb42m-capture"
"$capture" --frames 12 --png-frames 10 --out plain >plain.log 2>&1 || fail "capture failed: $(cat plain.log)"
"$capture" --frames 12 --png-frames 10 --keys 2:F3 --out viewer >viewer.log 2>&1 || fail "F3 capture failed"
cmp -s plain/frame-00010.png viewer/frame-00010.png && fail "F3 did not find the installed NFO"
rm "$root/usr/share/qrb42m/qrb42.nfo"
"$capture" --frames 12 --png-frames 10 --keys 2:F3 --out no-nfo >/dev/null 2>&1 || fail "capture without NFO failed"
cmp -s plain/frame-00010.png no-nfo/frame-00010.png || fail "F3 changed the picture with no NFO anywhere"

finish_checks
