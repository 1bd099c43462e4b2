#!/usr/bin/env bash
# Checks the Windows build under wine against the Linux module simulator:
# kx51ctl.exe over a COM port that wine maps to the simulator's
# pseudo-terminal and over tcp://, each read equal to the Linux kx51ctl's;
# the Windows serial line's behaviours (9600 8N1, a write read back, a port
# held by another program, Ctrl+C, a silent module, the line closed
# mid-read); kx51-sim.exe serving tcp:// to the Linux kx51ctl; the
# file-name rule's test; and kx51.exe's windows under Xvfb with openbox,
# driven by xdotool (wine's windows are X windows), ending with a
# screenshot of the filled sheet (docs/tour/windows-main-window.png).
#
# Builds what is missing first: the Windows programs and zip through
# scripts/build-windows.sh (Qt for Windows once, see there), the Linux
# simulator and kx51ctl in build-release. The programs are checked as the
# zip holds them, unpacked into a private wine prefix. Prints one line per
# check and, last, "N passed, M failed"; exits non-zero on any failure.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD

scripts/ensure-packages.sh wine wine64 xvfb openbox xdotool x11-utils imagemagick fonts-wqy-microhei \
  unzip time python3 cmake g++ make qt6-base-dev qt6-serialport-dev qt6-tools-dev qt6-l10n-tools || exit 1

started=$EPOCHREALTIME
passed=0
failed=0
pass() { passed=$((passed + 1)); echo "ok    $*"; }
fails() { failed=$((failed + 1)); echo "FAIL  $*"; }
# Seconds since $1 (an $EPOCHREALTIME), with two decimals.
since() { awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# ------------------------------------------------------------ builds ----

echo "Building the Windows programs and the zip (scripts/build-windows.sh)..." >&2
if ! scripts/build-windows.sh >/dev/null; then
  echo "The Windows build failed; nothing was checked." >&2
  echo "0 passed, 1 failed"
  exit 1
fi
cmake --build build-windows --target test_file_names >>build-windows/build.log 2>&1 ||
  { echo "test_file_names.exe did not build; see build-windows/build.log" >&2; echo "0 passed, 1 failed"; exit 1; }
linux=build-release
if [ ! -f "$linux/CMakeCache.txt" ]; then
  cmake -S . -B "$linux" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
fi
echo "Building the Linux simulator and kx51ctl ($linux)..." >&2
cmake --build "$linux" -j"$(nproc)" --target kx51-sim kx51ctl >/dev/null ||
  { echo "The Linux build failed" >&2; echo "0 passed, 1 failed"; exit 1; }
sim_bin=$repo/$linux/sim/kx51-sim
ctl_bin=$repo/$linux/cli/kx51ctl

source scripts/x-session.sh
# The Linux kx51ctl keeps its settings and logs here, not in the user's folders.
export XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/data"
# What cannot go on ends the run, still with the count last.
fail() { fails "$*"; echo "$passed passed, $failed failed"; exit 1; }

version=$(sed -n 's/^project(kx51 VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd "$tmp" && unzip -q "$repo/dist/kx51-$version-windows-x64.zip") || fail "dist/kx51-$version-windows-x64.zip did not unpack"
app=$tmp/kx51-$version-windows-x64
qt_bin=$(sed -n 's/^Qt6_DIR:PATH=//p' build-windows/CMakeCache.txt)/../../../bin
cp build-windows/test_file_names.exe "$qt_bin/Qt6Test.dll" "$app/"

# ------------------------------------------------------- wine prefix ----

export WINEPREFIX=$tmp/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
t=$EPOCHREALTIME
if wineboot --init >"$tmp/wineboot.log" 2>&1; then
  pass "a private wine prefix ($(wine --version)), wineboot --init in $(since "$t") s"
else
  fails "wineboot --init: $(tail -n 3 "$tmp/wineboot.log")"
  echo "$passed passed, $failed failed"
  exit 1
fi
# One wine server for the whole run: each program starts without waiting
# for a new one.
wineserver -p >/dev/null 2>&1
trap 'wineserver -k >/dev/null 2>&1; cleanup' EXIT
win() { wine "$app/$1" "${@:2}"; }
# A program started in the background that Ctrl+C (a SIGINT) must reach:
# bash starts background commands with SIGINT ignored, and wine would
# pass that on to the program.
win_interruptible() { exec env --default-signal=INT wine "$app/$1" "${@:2}"; }
# Programs' output without Windows' line ends, for comparing with Linux's.
unix_text() { tr -d '\r' <"$1"; }

# The simulator on a pseudo-terminal, logging its line; prints the terminal.
start_sim() {
  : >"$tmp/sim.log"
  "$sim_bin" --log "$tmp/sim.log" >"$tmp/sim.out" 2>&1 &
  sim=$!
  pids+=($sim)
  within 100 test -s "$tmp/sim.out" || fail "the simulator did not start: $(cat "$tmp/sim.out")"
  pts=$(head -n 1 "$tmp/sim.out")
  pts=${pts##* }
}

# COMn as the terminal $2. Wine opens a COM port through the link in
# dosdevices; its port list (the registry's SERIALCOMM, which the tool
# reads as on Windows) holds the ports wine found at start-up and those
# named under HKLM\Software\Wine\Ports, wine's place for ports of one's
# own: one is added there and the wine server started again, so that
# wine's mount manager lists it as a driver lists its port on Windows.
map_com() {
  ln -sfn "$2" "$WINEPREFIX/dosdevices/${1,,}"
  wine reg add 'HKLM\Software\Wine\Ports' /v "$1" /d "$2" /f >/dev/null 2>&1
  restart_wine
}
# The wine server, and wine's services with it, started again; what they
# say as they go is of no use here.
restart_wine() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  wineserver -p >/dev/null 2>&1
}

rx_count() { grep -c ' rx ' "$tmp/sim.log" || true; }
# The simulator has taken more than $1 requests.
rx_beyond() { [ "$(rx_count)" -gt "$1" ]; }

# ------------------------------------------------------------ checks ----

echo "The file-name rule"
# QtTest on Windows writes its results to a file it is given.
if win test_file_names.exe -o "$(winepath -w "$tmp/names.out" 2>/dev/null),txt" >/dev/null 2>&1; then
  pass "test_file_names.exe: $(unix_text "$tmp/names.out" | grep -m 1 '^Totals:')"
else
  fails "test_file_names.exe: $(unix_text "$tmp/names.out" | grep -E '^(FAIL|Totals)' | head -n 5)"
fi

echo "A COM port on the simulator's terminal"
start_sim
map_com COM5 "$pts"
if win kx51ctl.exe ports --json >"$tmp/ports.json" 2>"$tmp/ports.err" &&
  python3 -c 'import json, sys; sys.exit("COM5" not in [p["path"] for p in json.load(sys.stdin)["ports"]])' \
    < <(unix_text "$tmp/ports.json"); then
  pass "kx51ctl.exe ports lists COM5: $(unix_text "$tmp/ports.json" | python3 -c 'import json, sys; print(", ".join(p["path"] for p in json.load(sys.stdin)["ports"]))')"
else
  fails "kx51ctl.exe ports does not list COM5: $(unix_text "$tmp/ports.json") $(unix_text "$tmp/ports.err")"
fi

# The terminal set to other settings first (a pseudo-terminal keeps its
# speed and stop bits, not a parity or a character size): the simulator
# notes the settings the first request finds, so 9600 8N1 there is the
# Windows line's.
stty -F "$pts" 1200 cstopb
t=$EPOCHREALTIME
win kx51ctl.exe read --port COM5 >"$tmp/win-com.json" 2>"$tmp/win-com.err"
rc=$?
win_com=$(since "$t")
settings=$(sed -n 's/^[0-9.]* line //p' "$tmp/sim.log" | head -n 1)
if [ "$settings" = "9600 8N1" ]; then
  pass "the COM port opened at 9600 8N1 (the terminal was at 1200 8N2 before)"
else
  fails "the simulator's terminal was at '${settings:-no note}' for the first request, not 9600 8N1"
fi
t=$EPOCHREALTIME
"$ctl_bin" read --port "$pts" >"$tmp/linux-com.json" 2>"$tmp/linux-com.err"
linux_com=$(since "$t")
if [ "$rc" -eq 0 ] && [ -s "$tmp/linux-com.json" ] && cmp -s <(unix_text "$tmp/win-com.json") "$tmp/linux-com.json"; then
  pass "kx51ctl.exe read over COM5 equals the Linux read ($win_com s; Linux $linux_com s on the same terminal)"
else
  fails "kx51ctl.exe read over COM5: status $rc, $(unix_text "$tmp/win-com.err" | head -n 3)"
fi

echo "A write read back over the COM port"
python3 - "$tmp/linux-com.json" "$tmp/changed.json" <<'EOF'
import json, sys
config = json.load(open(sys.argv[1]))
config["alarmCount"] = 5 if config["alarmCount"] != 5 else 4
config["channels"][0]["text"] = "泵房门被打开"
config["phones"][1] = "13912345678" if config["phones"][1] != "13912345678" else "13987654321"
json.dump(config, open(sys.argv[2], "w"), ensure_ascii=False, indent=4)
EOF
win kx51ctl.exe write "$(winepath -w "$tmp/changed.json" 2>/dev/null)" --port COM5 >"$tmp/write.out" 2>"$tmp/write.err"
rc=$?
"$ctl_bin" read --port "$pts" >"$tmp/after-write.json" 2>/dev/null
if [ "$rc" -eq 0 ] && python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1])) != json.load(open(sys.argv[2])))' \
    "$tmp/changed.json" "$tmp/after-write.json"; then
  pass "kx51ctl.exe write with verification: 3 fields written, read back, and the Linux read agrees"
else
  fails "kx51ctl.exe write: status $rc, $(unix_text "$tmp/write.err" | tail -n 3)"
fi

echo "A port held by another program"
before=$(rx_count)
win kx51ctl.exe read --port COM5 >"$tmp/holder.json" 2>"$tmp/holder.err" &
holder=$!
within 100 rx_beyond "$before"
t=$EPOCHREALTIME
win kx51ctl.exe read --port COM5 >/dev/null 2>"$tmp/second.err"
rc=$?
second=$(since "$t")
wait "$holder"
holder_rc=$?
if [ "$rc" -eq 3 ] && grep -q '串口已经打开，请关闭其它程序重试' <(unix_text "$tmp/second.err") && [ "$holder_rc" -eq 0 ]; then
  pass "a second kx51ctl.exe on COM5 while the first reads: status 3 in $second s, \"$(unix_text "$tmp/second.err" | head -n 1)\"; the first read ended well"
else
  fails "a second kx51ctl.exe on a held COM5: status $rc, $(unix_text "$tmp/second.err" | head -n 2); the first ended with $holder_rc"
fi

echo "Ctrl+C"
# Wine hands a SIGINT to a console program as Ctrl+C.
before=$(rx_count)
win_interruptible kx51ctl.exe read --port COM5 >/dev/null 2>"$tmp/interrupt.err" &
reader=$!
within 100 rx_beyond $((before + 2))
kill -INT "$reader"
t=$EPOCHREALTIME
wait "$reader"
rc=$?
if [ "$rc" -eq 130 ] && grep -q '已中断' <(unix_text "$tmp/interrupt.err"); then
  pass "Ctrl+C during a read: status 130 $(since "$t") s later, \"$(unix_text "$tmp/interrupt.err" | tr '\n' ' ')\""
else
  fails "Ctrl+C during a read: status $rc, $(unix_text "$tmp/interrupt.err" | head -n 2)"
fi
sleep 0.5  # the answer to the last request arrives; the next open drops it

echo "A silent module"
python3 -c '
import os, pty, sys, time
master, slave = pty.openpty()
print(os.ttyname(slave), flush=True)
time.sleep(600)' >"$tmp/pty.out" &
silent_holder=$!
pids+=($silent_holder)
within 50 test -s "$tmp/pty.out"
silent_pts=$(cat "$tmp/pty.out")
ln -sfn "$silent_pts" "$WINEPREFIX/dosdevices/com6"
t=$EPOCHREALTIME
"$ctl_bin" read --port "$silent_pts" >/dev/null 2>&1
linux_silent=$(since "$t")
t=$EPOCHREALTIME
win kx51ctl.exe read --port COM6 >/dev/null 2>"$tmp/silent.err"
rc=$?
win_silent=$(since "$t")
if [ "$rc" -eq 4 ] && awk -v w="$win_silent" -v l="$linux_silent" 'BEGIN { exit !(w < l + 2) }'; then
  pass "a terminal no simulator serves (COM6): status 4 in $win_silent s (Linux $linux_silent s)"
else
  fails "a terminal no simulator serves: status $rc in $win_silent s (Linux $linux_silent s): $(unix_text "$tmp/silent.err" | head -n 1)"
fi
kill "$silent_holder"
kill -STOP "$sim"
t=$EPOCHREALTIME
win kx51ctl.exe read --port COM5 >/dev/null 2>"$tmp/stopped.err"
rc=$?
win_stopped=$(since "$t")
kill -CONT "$sim"
if [ "$rc" -eq 4 ] && awk -v w="$win_stopped" -v l="$linux_silent" 'BEGIN { exit !(w < l + 2) }'; then
  pass "the simulator stopped (SIGSTOP): status 4 in $win_stopped s, \"$(unix_text "$tmp/stopped.err" | head -n 1)\""
else
  fails "the simulator stopped: status $rc in $win_stopped s: $(unix_text "$tmp/stopped.err" | head -n 1)"
fi
sleep 0.5  # the simulator answers what waited for it; the next open drops that

echo "The line closed mid-read"
before=$(rx_count)
win_time=$tmp/closed.time
/usr/bin/time -f '%U %S' -o "$win_time" wine "$app/kx51ctl.exe" read --port COM5 >/dev/null 2>"$tmp/closed.err" &
reader=$!
within 150 rx_beyond $((before + 4))
kill "$sim"
killed=$EPOCHREALTIME
wait "$reader"
rc=$?
after_kill=$(since "$killed")
cpu=$(tail -n 1 "$win_time" | awk '{ printf "%.2f", $1 + $2 }')
if [ "$rc" -eq 3 ] && grep -q '连接已断开' <(unix_text "$tmp/closed.err") &&
  awk -v s="$after_kill" -v c="$cpu" 'BEGIN { exit !(s < 3 && c < 1.5) }'; then
  pass "the simulator ended mid-read: status 3 $after_kill s after, $cpu s of processor time in all, \"$(unix_text "$tmp/closed.err" | head -n 1)\""
else
  fails "the line closed mid-read: status $rc $after_kill s after, $cpu s of processor time: $(unix_text "$tmp/closed.err" | head -n 2)"
fi

echo "Over tcp://"
"$sim_bin" --listen tcp://127.0.0.1:0 >"$tmp/tcp.out" 2>&1 &
pids+=($!)
within 100 test -s "$tmp/tcp.out" || fail "the TCP simulator did not start"
address=$(head -n 1 "$tmp/tcp.out")
address=${address##* }
t=$EPOCHREALTIME
"$ctl_bin" read --port "$address" >"$tmp/linux-tcp.json" 2>/dev/null
linux_tcp=$(since "$t")
t=$EPOCHREALTIME
win kx51ctl.exe read --port "$address" >"$tmp/win-tcp.json" 2>"$tmp/win-tcp.err"
rc=$?
win_tcp=$(since "$t")
if [ "$rc" -eq 0 ] && [ -s "$tmp/linux-tcp.json" ] && cmp -s <(unix_text "$tmp/win-tcp.json") "$tmp/linux-tcp.json"; then
  pass "kx51ctl.exe read over $address equals the Linux read ($win_tcp s; Linux $linux_tcp s)"
else
  fails "kx51ctl.exe read over tcp://: status $rc, $(unix_text "$tmp/win-tcp.err" | head -n 3)"
fi

echo "The simulator on Windows"
win_interruptible kx51-sim.exe --listen tcp://127.0.0.1:0 >"$tmp/win-sim.out" 2>&1 &
win_sim=$!
if within 150 grep -q 'tcp://' "$tmp/win-sim.out"; then
  win_address=$(unix_text "$tmp/win-sim.out" | head -n 1)
  win_address=${win_address##* }
  "$ctl_bin" read --port "$win_address" >"$tmp/from-win-sim.json" 2>"$tmp/from-win-sim.err"
  rc=$?
  kill -INT "$win_sim"
  wait "$win_sim"
  sim_rc=$?
  if [ "$rc" -eq 0 ] && cmp -s "$tmp/from-win-sim.json" "$tmp/linux-tcp.json" && [ "$sim_rc" -eq 0 ]; then
    pass "kx51-sim.exe --listen $win_address: the Linux kx51ctl read equals the Linux simulator's; Ctrl+C ended it (status 0)"
  else
    fails "kx51-sim.exe: the read ended with $rc ($(head -n 2 "$tmp/from-win-sim.err")), the simulator with $sim_rc"
  fi
else
  kill "$win_sim" 2>/dev/null
  fails "kx51-sim.exe did not serve: $(unix_text "$tmp/win-sim.out" | head -n 3)"
fi

echo "The windows"
start_sim
map_com COM5 "$pts"
start_x_session 1400x1000
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
win kx51.exe >"$tmp/kx51.log" 2>&1 &
pids+=($!)
gui_ok=1
gui_fail() { [ "$gui_ok" -eq 1 ] && fails "kx51.exe: $*"; gui_ok=0; }
if within 300 window "串口设置"; then
  form1=$(window "串口设置")
  sleep 1
  # COM5's place in the list is its place in the registry's.
  index=$(unix_text "$tmp/ports.json" | python3 -c 'import json, sys; print([p["path"] for p in json.load(sys.stdin)["ports"]].index("COM5"))')
  before=$(rx_count)
  xdotool mousemove --window "$form1" 130 44 click 1   # Combo1
  sleep 1
  for _ in $(seq "$index"); do xdotool key Down; done
  xdotool key Return
  sleep 0.5
  import -window root "$repo/build-windows/port-window.png"
  xdotool mousemove --window "$form1" 57 111 click 1   # 连 接
  # The box has no title of its own: Qt shows the program's name.
  if within 100 window '^(kx51|KX51M0203)$'; then
    xdotool key Return                                 # 确定: the module is in its normal mode
  else
    gui_fail "no confirmation box after 连 接"
  fi
  if within 150 window "短信报警模块设置软件"; then
    main=$(window "短信报警模块设置软件")
    handshake=$(($(rx_count) - before))
    sleep 1
    before=$(rx_count)
    xdotool mousemove --window "$main" 670 420 click 1 # 查  询
    within 50 window "请等待"
    if within 300 sh -c '! xdotool search --onlyvisible --name "请等待" >/dev/null 2>&1'; then
      queried=$(($(rx_count) - before))
      sleep 1
      import -frame -window "$main" "$tmp/main.png"
      mkdir -p docs/tour
      convert "$tmp/main.png" -strip PNG8:docs/tour/windows-main-window.png
      if [ "$queried" -ge 29 ]; then
        pass "kx51.exe: COM5 chosen in the port list, connected ($handshake handshake request), queried ($queried requests); the sheet: docs/tour/windows-main-window.png"
      else
        gui_fail "the query sent $queried requests, not 29"
      fi
    else
      gui_fail "the query did not end"
    fi
  else
    gui_fail "the main window did not open (port list: $repo/build-windows/port-window.png)"
  fi
else
  gui_fail "the port window did not show: $(unix_text "$tmp/kx51.log" | tail -n 3)"
fi

echo "Timings (wine against Linux, the same simulator):"
echo "  read over COM5:     Windows $win_com s, Linux $linux_com s, ratio $(ratio "$win_com" "$linux_com")"
echo "  read over tcp://:   Windows $win_tcp s, Linux $linux_tcp s, ratio $(ratio "$win_tcp" "$linux_tcp")"
echo "  the whole check:    $(since "$started") s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
