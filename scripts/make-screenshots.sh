#!/usr/bin/env bash
# Makes the README's tour pictures (docs/tour/*.png) from the real windows:
# the module simulator and the tool under Xvfb with a window manager,
# driven by xdotool as a user would drive them. Run it again when the
# windows change.
#   scripts/make-screenshots.sh [BUILD]   (BUILD: a build folder, build-release by default)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/ensure-packages.sh xvfb openbox xdotool x11-utils imagemagick fonts-wqy-microhei

build=${1:-build-release}
if [ ! -x "$build/kx51" ] || [ ! -x "$build/sim/kx51-sim" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$build" -j"$(nproc)" --target programs >/dev/null
fi
out=docs/tour
mkdir -p "$out"

fail_prefix="make-screenshots:"
source scripts/x-session.sh
window() { xdotool search --onlyvisible --name "$1" | head -n 1; }
# The window with the frame the window manager gave it, as a small PNG.
shoot() {
  import -frame -window "$1" "$tmp/shot.png"
  convert "$tmp/shot.png" -strip PNG8:"$out/$2"
  echo "$out/$2: $(stat -c %s "$out/$2") bytes"
}

# Wide enough for the traffic window to open beside the main window.
start_x_session 3000x1100
# A first run's settings and data: Chinese, nothing remembered.
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
mkdir -p "$HOME"

"$build/sim/kx51-sim" >"$tmp/sim.out" &
pids+=($!)
within 100 test -s "$tmp/sim.out" || fail "the simulator did not start"
port=$(head -n 1 "$tmp/sim.out")
port=${port##* }

"$build/kx51" "$port" >"$tmp/kx51.log" 2>&1 &
pids+=($!)
within 100 window "串口设置" || fail "the port window did not show"
form1=$(window "串口设置")
sleep 0.5
shoot "$form1" port-window.png

xdotool mousemove --window "$form1" 57 111 click 1   # 连 接
sleep 1
xdotool key Return                                   # 确定: the module is in its normal mode
within 100 window "短信报警模块设置软件" || fail "the main window did not show"
main=$(window "短信报警模块设置软件")
sleep 0.5

xdotool mousemove --window "$main" 670 420 click 1   # 查  询
sleep 1
within 200 sh -c '! xdotool search --onlyvisible --name "请等待" >/dev/null 2>&1' || fail "the query did not end"
sleep 0.5
xdotool key alt+v Return                             # 查看 → 通信记录, after the query: it was recorded
within 50 window "通信记录" || fail "the traffic window did not open"
traffic=$(window "通信记录")
xdotool mousemove --window "$main" 114 298 click 1   # AI2低's threshold
xdotool key ctrl+a
xdotool type --delay 100 "2.5"
sleep 1
shoot "$main" main-window.png
shoot "$traffic" traffic-window.png
