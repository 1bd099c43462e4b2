#!/usr/bin/env bash
# Runs the tool. With no argument it also starts the module simulator on a
# pseudo-terminal (its state kept in your data folder, so edits survive) and
# puts that terminal in the port list, selected:
#   ./run.sh                 against the simulator
#   ./run.sh /dev/ttyUSB0    against a real module
#   ./run.sh rfc2217://10.1.3.20:4001   a module behind a serial device
#                            server (tcp://HOST:PORT for a raw TCP port)
# Installs missing Debian packages and builds a release build when needed;
# the command line kx51ctl is built beside it (build-release/cli/kx51ctl).
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh cmake g++ make qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools \
  fonts-wqy-microhei qt6-translations-l10n

source scripts/build-progress.sh

build=build-release
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Configuring the build in $build (first run only)..." >&2
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  echo "Building kx51, the simulator and kx51ctl: the first time takes some minutes (about 4 on two idle cores, far more on busy ones)..." >&2
fi
cmake --build "$build" -j"$(nproc)" --target programs | show_progress "Building kx51, kx51-sim and kx51ctl"

if [ $# -gt 0 ]; then
  exec "$build/kx51" "$@"
fi

data="${XDG_DATA_HOME:-$HOME/.local/share}/kx51"
# The simulator's state holds its password in clear: the folder and the
# file are the user's alone, and older, looser ones are tightened.
mkdir -p "$data"
chmod 700 "$data"
if [ -f "$data/simulator-state.json" ]; then chmod 600 "$data/simulator-state.json"; fi
out=$(mktemp)
"$build/sim/kx51-sim" --state "$data/simulator-state.json" >"$out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; rm -f "$out"' EXIT
# The simulator's first line ends with its terminal's path.
for _ in $(seq 100); do
  [ -s "$out" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "The module simulator did not start." >&2; exit 1; }
  sleep 0.05
done
first=$(head -n 1 "$out")
port=${first##* }
echo "Module simulator on $port (state: $data/simulator-state.json)"
"$build/kx51" "$port"
