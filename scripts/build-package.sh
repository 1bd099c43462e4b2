#!/usr/bin/env bash
# Builds the Debian package kx51_VERSION_ARCH.deb: a Release build in
# build-package/ (no tests), installed under /usr by cpack, binaries stripped,
# dependencies found by dpkg-shlibdeps. Prints the package's path last.
#   scripts/build-package.sh && sudo apt-get install ./build-package/kx51_*.deb
# Installs missing Debian packages first. JOBS=N limits the build to N jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/ensure-packages.sh cmake g++ make qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools \
  dpkg-dev file

build="build-package"
# Debian's hardening flags (fortify, stack protector, relro, bind now), as
# dpkg-buildpackage gives them; no debug information, the package is stripped.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
source scripts/build-progress.sh
cmake --build "$build" -j"${JOBS:-$(nproc)}" --target programs | show_progress "Building the package's programs"
rm -f "$build"/kx51_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$PWD/$build"/kx51_*.deb
