#!/usr/bin/env bash
# The tool under a real X server with a window manager, driven the way a
# user's keyboard and mouse drive it (XTEST through xdotool); offscreen, Qt
# delivers keys and closes windows differently.
#   desktop_test.sh KX51
set -euo pipefail
kx51=$1
source "$(dirname "$0")/../../scripts/x-session.sh"

# Ends the running kx51 and waits until it has gone: its windows must not
# be found in place of the next one's.
stop_kx() { kill "$kx"; wait "$kx" 2>/dev/null || true; }

# Wide enough for the traffic window to open beside the main window.
start_x_session 2560x1024

echo "Escape on the open port list closes the list only"
"$kx51" "$tmp/port-a" "$tmp/port-b" >"$tmp/kx51.log" 2>&1 &
kx=$!
pids+=($kx)
within 100 xdotool search --onlyvisible --name "串口设置" || fail "the port window did not show"
form1=$(xdotool search --onlyvisible --name "串口设置" | head -n 1)
windows() { xdotool search --onlyvisible --pid "$kx" 2>/dev/null | wc -l; }
before=$(windows)
list_open() { [ "$(windows)" -gt "$before" ]; }
list_closed() { [ "$(windows)" -eq "$before" ]; }
xdotool mousemove --window "$form1" 130 44 click 1   # the middle of Combo1
within 50 list_open || fail "the port list did not open"
xdotool key Escape
within 30 list_closed || fail "Escape did not close the port list"
sleep 0.5
if xdotool search --onlyvisible --name "确认退出" >/dev/null 2>&1; then
  fail "Escape on the open list also asked 确认退出"
fi
kill -0 "$kx" || fail "kx51 ended"

echo "Escape with the list closed still asks"
xdotool key Escape
within 50 xdotool search --onlyvisible --name "确认退出" || fail "Escape on the window did not ask 确认退出"
stop_kx

echo "Keys that type nothing bring no message; Ctrl+V and Shift+Insert paste through the field's check"
"$kx51" >"$tmp/kx51.log" 2>&1 &
kx=$!
pids+=($kx)
within 100 xdotool search --onlyvisible --name "串口设置" || fail "the port window did not show"
form1=$(xdotool search --onlyvisible --name "串口设置" | head -n 1)
xdotool mousemove --window "$form1" 100 160 click 1   # 离线编辑
within 50 xdotool search --onlyvisible --name "短信报警模块设置软件" || fail "离线编辑 did not open the main window"
main=$(xdotool search --onlyvisible --name "短信报警模块设置软件" | head -n 1)
sleep 0.5
box_up() { xdotool search --onlyvisible --name '^KX51M0203$' >/dev/null 2>&1; }
xdotool mousemove --window "$main" 94 423 click 1     # 报警次数
xdotool type 12
xdotool key ctrl+a ctrl+c Return Home End Left Right Tab
sleep 1
box_up && fail "a key that types nothing brought a message"
xdotool mousemove --window "$main" 230 423 click 1    # 报警时间间隔
xdotool key ctrl+v                                    # 12: taken
sleep 0.5
box_up && fail "Ctrl+V was refused"
xdotool key shift+Insert                              # 1212: out of range
within 30 box_up || fail "Shift+Insert did not paste through the interval's check"
xdotool key Return

echo "The traffic window opens beside the main window"
xdotool key alt+v Return                              # 查看 → 通信记录
within 50 xdotool search --onlyvisible --name "通信记录" || fail "the traffic window did not open"
traffic=$(xdotool search --onlyvisible --name "通信记录" | head -n 1)
left_edge() { xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p'; }
width_of() { xwininfo -id "$1" | sed -n 's/.*Width: *//p'; }
[ "$(left_edge "$traffic")" -ge $(($(left_edge "$main") + $(width_of "$main"))) ] ||
  fail "the traffic window covers the main window ($(left_edge "$traffic") < $(left_edge "$main") + $(width_of "$main"))"
stop_kx

echo "--exit-when-shown ends by itself, without the exit question"
rc=0
timeout 30 "$kx51" --exit-when-shown >"$tmp/exit.log" 2>&1 || rc=$?
[ "$rc" -eq 0 ] || fail "kx51 --exit-when-shown ended with $rc (124: still running after 30 s): $(cat "$tmp/exit.log")"

echo "PASS"
