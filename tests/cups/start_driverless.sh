#!/usr/bin/env bash
# Adds a driverless printer to the server start.sh started (start.sh runs it):
# an ippeveprinter on a loopback port that says what it holds in
# driverless.conf and keeps every document it gets, and the queue
# PelorinWithoutDriver that CUPS makes from what the printer says of itself
# (lpadmin -m everywhere; no driver, no PPD of ours).
#   start_driverless.sh ROOT SERVER
# ROOT is start.sh's private folder, SERVER its 127.0.0.1:PORT. Prints the
# export lines for the printer on standard output. On failure it stops what
# it started and says why on standard error.
set -euo pipefail
export LC_ALL=C LANG=C
here="$(cd "$(dirname "$0")" && pwd)"
root=$1 server=$2
queue=PelorinWithoutDriver

bus_pid="" printer_pid=""
stop_started() {
  for pid in $printer_pid $bus_pid; do kill "$pid" 2>/dev/null || true; done
}
fail() { echo "cups/start_driverless.sh: $*" >&2; stop_started; exit 1; }

for tool in ippeveprinter dbus-daemon lpadmin ss flock; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh installs cups-ipp-utils and dbus-daemon)"
done
[ -x /usr/lib/cups/backend/ipp ] || fail "no ipp backend (package cups)"

dir="$root/driverless"
mkdir -p "$dir/spool"
install -m 0755 "$here/driverless-command" "$dir/command"

# ippeveprinter does not start without a DNS-SD client, and that client
# wants a system bus. A private bus with nothing else on it is enough: the
# printer is never announced (-r off), and is reached by its address.
cat >"$dir/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$dir/bus.socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$dir/bus.conf" --nofork --nopidfile </dev/null >>"$dir/bus.log" 2>&1 &
bus_pid=$!
for _ in $(seq 600); do
  [ -S "$dir/bus.socket" ] && break
  kill -0 "$bus_pid" 2>/dev/null || fail "the private bus did not start: $(cat "$dir/bus.log")"
  sleep 0.05
done
[ -S "$dir/bus.socket" ] || fail "the private bus made no socket in 30 s"

# The first free loopback port from 63400 on; starts take turns, as in start.sh.
exec 9>"/tmp/pelorin-cups-ports.lock"
flock -w 60 9 || fail "waited a minute for another start to pick its port"
port=""
candidate=63400
while [ -z "$port" ]; do
  while [ -n "$(ss -Hltn "sport = :$candidate" 2>/dev/null)" ]; do
    candidate=$((candidate + 1))
    [ "$candidate" -lt 63500 ] || fail "no free port in 63400-63499"
  done
  : >"$dir/printer.log"
  DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus.socket" \
    ippeveprinter -r off -n localhost -p "$candidate" -a "$here/driverless.conf" \
    -d "$dir/spool" -k -c "$dir/command" "$queue" </dev/null >>"$dir/printer.log" 2>&1 9>&- &
  printer_pid=$!
  state=""
  for _ in $(seq 600); do
    if ! kill -0 "$printer_pid" 2>/dev/null; then
      grep -q "Unable to create IPv. listener" "$dir/printer.log" && state=taken || state=died
      break
    fi
    if ss -Hltnp "sport = :$candidate" 2>/dev/null | grep -q "pid=$printer_pid,"; then state=up; break; fi
    sleep 0.05
  done
  case "$state" in
    up) port=$candidate ;;
    taken)
      # Another program took the port meanwhile: the next one.
      printer_pid=""
      candidate=$((candidate + 1))
      [ "$candidate" -lt 63500 ] || fail "no free port in 63400-63499"
      ;;
    *) fail "ippeveprinter did not listen on $candidate (${state:-no answer in 30 s}): $(tail -3 "$dir/printer.log")" ;;
  esac
done
flock -u 9
exec 9>&-

# lpadmin asks the printer for its attributes and writes the queue's PPD
# from them; it warns that PPDs are deprecated every time.
uri="ipp://127.0.0.1:$port/ipp/print"
if ! out="$(lpadmin -h "$server" -p "$queue" -E -v "$uri" -m everywhere -o printer-is-shared=false 2>&1)"; then
  fail "could not add the $queue queue: $out"
fi
lpstat -h "$server" -a "$queue" 2>/dev/null | grep -q "accepting requests" ||
  fail "queue $queue does not accept jobs: $(tail -2 "$root/log/error_log")"

cat <<ENV
export PELORIN_DRIVERLESS_PID=$printer_pid
export PELORIN_DRIVERLESS_BUS_PID=$bus_pid
export PELORIN_DRIVERLESS_URI=$uri
export PELORIN_DRIVERLESS_SPOOL=$dir/spool
ENV
