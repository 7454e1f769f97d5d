#!/usr/bin/env bash
# Builds the show in Release mode and makes the Debian package
# BUILD/qrb42m_VERSION_amd64.deb with cpack (dependencies from dpkg-shlibdeps).
# Usage: scripts/package.sh [BUILD_DIR]   (default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/deps.sh
build_dir="${1:-build}"

qrb_install_missing_packages
cmake -S . -B "$build_dir" -G Ninja "${QRB_RELEASE_OPTIONS[@]}"
cmake --build "$build_dir" -j2
(cd "$build_dir" && cpack -G DEB)
ls "$build_dir"/qrb42m_*_amd64.deb
