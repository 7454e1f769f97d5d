#!/usr/bin/env bash
# The Debian packages qrb42m needs to build, run and test, in one place.
# Sourced by run.sh and test.sh: installs whatever is missing with apt-get.

QRB_PACKAGES=(
  cmake g++ ninja-build pkg-config
  libsdl2-dev libgl-dev libglu1-mesa-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libosmesa6-dev
  libfreetype-dev fonts-terminus fonts-terminus-otb fonts-dejavu-core zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool x11-utils sox
  # SDL draws its X11 message boxes with the X core fonts, which Xvfb only recommends.
  xfonts-base
  clang libclang-rt-14-dev valgrind
  libxmp-dev
  ffmpeg dpkg-dev chromium
  openmpt123 xmp
  g++-mingw-w64-x86-64-posix googletest wine wine64 pulseaudio pulseaudio-utils x11-apps netpbm
)

# The browser build and its end-to-end test: Debian's Emscripten (offline, with
# its prebuilt library cache) and Chromium, driven through npm's puppeteer-core.
QRB_WEB_PACKAGES=(emscripten chromium)

# Installs the packages given (QRB_PACKAGES when none are given) that are missing.
qrb_install_missing_packages() {
  local wanted=("$@")
  if [ ${#wanted[@]} -eq 0 ]; then
    wanted=("${QRB_PACKAGES[@]}")
  fi
  local missing=()
  local package
  for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    echo "== All ${#wanted[@]} Debian packages asked for are installed."
    return 0
  fi
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  echo "== Installing missing Debian packages: ${missing[*]}"
  # Another install may hold the package lock (a second build script running at
  # the same time): wait for it instead of failing.
  local wait_for_lock=(-o DPkg::Lock::Timeout=1200)
  "${sudo[@]}" apt-get "${wait_for_lock[@]}" update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get "${wait_for_lock[@]}" install -y --no-install-recommends "${missing[@]}"
}

# The npm packages of a Node project (its package-lock.json pins them), installed
# into its node_modules when missing or older than the lock file.
qrb_install_npm_project() {
  local dir="$1"
  if ! command -v npm > /dev/null; then
    qrb_install_missing_packages npm
  fi
  if [ -f "$dir/node_modules/.package-lock.json" ] && [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ]; then
    echo "== The npm packages of $dir are installed."
    return 0
  fi
  echo "== Installing the npm packages of $dir"
  if [ -f "$dir/package-lock.json" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund)
  else
    (cd "$dir" && npm install --no-audit --no-fund)
  fi
}

# How run.sh and test.sh configure build/: the same options, so neither rebuilds
# what the other built. -O2 because g++ 12 at -O3 warns falsely inside
# libstdc++'s string code, and warnings are errors here.
QRB_RELEASE_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release
  "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
  "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG"
  -DQRB_WERROR=ON
)
