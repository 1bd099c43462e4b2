#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UBSan and runs every test
# headless. Installs missing Debian packages first.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh cmake g++ make qt6-base-dev qt6-serialport-dev \
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n \
  clang-14 libclang-rt-14-dev fonts-wqy-microhei \
  xvfb openbox xdotool x11-utils \
  dpkg-dev file desktop-file-utils appstream ser2net

build=build-asan
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DKX51_SANITIZE=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd "$build"
ctest --output-on-failure -j"$(nproc)" "$@"
