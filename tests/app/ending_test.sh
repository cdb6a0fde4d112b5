#!/usr/bin/env bash
# The real program under Xvfb, driven with xdotool: a text box is typed in
# and not saved; SIGTERM ends the program at once (status 0, work folder and
# lock gone) and keeps the layout; the next start offers it, and Yes shows
# it again as an unsaved layout, which a second SIGTERM keeps once more; a
# SIGTERM while a form given on the command line is being opened ends the
# start cleanly.
# Usage: ending_test.sh PELORIN_BINARY
set -uo pipefail
bin="$1"
if [ -z "${ENDING_TEST_INNER:-}" ]; then
  export ENDING_TEST_INNER=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

fail() { echo "FAIL: $*"; exit 1; }
w="$(mktemp -d)"
trap 'rm -rf "$w"' EXIT
mkdir -m 700 "$w/runtime" "$w/tmp"
mkdir -p "$w/config/Pelorin"
printf '[Startup]\nFormState=0\nFormWidth=24000\nFormHeight=15300\nFormLeft=1500\nFormTop=600\n' \
  > "$w/config/Pelorin/Pelorin.ini"
export XDG_RUNTIME_DIR="$w/runtime" XDG_CONFIG_HOME="$w/config" XDG_DATA_HOME="$w/data" TMPDIR="$w/tmp"
export PELORIN_REPORT_SHOWN=1
unset QT_QPA_PLATFORM
recovery="$w/data/Pelorin/recovery.sht"

wait_shown() {  # log file, pid
  for _ in $(seq 1 1200); do
    grep -q PELORIN_SHOWN "$1" && return 0
    kill -0 "$2" 2>/dev/null || return 1
    sleep 0.05
  done
  return 1
}

# Ends the program with SIGTERM and waits for it to go (generously: a loaded
# machine is slow; the time it took is printed).
end_by_signal() {  # pid
  local start end
  start=$(date +%s%N)
  kill -TERM "$1"
  for _ in $(seq 1 400); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$1" 2>/dev/null && { kill -9 "$1"; fail "still running 20 s after SIGTERM"; }
  wait "$1"; local status=$?
  end=$(date +%s%N)
  [ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"
  echo "ended in $(( (end - start) / 1000000 )) ms"
  [ -z "$(ls -A "$w/tmp")" ] || fail "work folder left behind: $(ls "$w/tmp")"
  [ ! -e "$w/runtime/pelorin.lock" ] || fail "lock left behind"
}

# 1. Type a text box and leave it unsaved.
"$bin" > "$w/log1" 2>&1 &
pid=$!
wait_shown "$w/log1" "$pid" || fail "the window did not show"
xdotool mousemove 900 400 click 1
entry=$(xdotool search --sync --onlyvisible --name "文字入力" | head -1)
[ -n "$entry" ] || fail "the entry window did not open"
eval "$(xdotool getwindowgeometry --shell "$entry")"
xdotool mousemove $((X + 50)) $((Y + 20))
sleep 0.3
xdotool type --delay 30 "ABC"
xdotool key shift+Return
sleep 0.5
end_by_signal "$pid"
[ -f "$recovery" ] || fail "no recovery file"
"$bin" --to-json "$recovery" - | grep -q '"caption": "ABC"' || fail "the recovery file lacks the text box"

# 2. The next start offers it; Yes shows it again, unsaved.
"$bin" > "$w/log2" 2>&1 &
pid=$!
offer=$(xdotool search --sync --onlyvisible --name "前回のデータ" | head -1)
[ -n "$offer" ] || fail "the recovery was not offered"
eval "$(xdotool getwindowgeometry --shell "$offer")"
xdotool mousemove $((X + 20)) $((Y + 20))
sleep 0.3
xdotool key Return
wait_shown "$w/log2" "$pid" || fail "the window did not show after the offer"
[ ! -e "$recovery" ] || fail "the offered file was not taken away"
end_by_signal "$pid"
"$bin" --to-json "$recovery" - | grep -q '"caption": "ABC"' || fail "the recovered box was not shown as unsaved"
# 3. SIGTERM while the start is still opening a large form given on the
# command line: the start is ended like a running window (status 0), and
# its work folder with the form's work copy goes too.
convert -size 4961x7016 xc:white -fill none -stroke black -draw "rectangle 200,200 4700,6800" "$w/form600.png"
rm -f "$recovery"
"$bin" "$w/form600.png" > "$w/log3" 2>&1 &
pid=$!
for _ in $(seq 1 1200); do [ -n "$(ls -A "$w/tmp")" ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
grep -q PELORIN_SHOWN "$w/log3" && echo "note: the window was already shown when the signal came"
end_by_signal "$pid"
echo "PASS"
