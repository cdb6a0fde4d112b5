#!/usr/bin/env bash
# Adds two driverless printers to the server start.sh started (start.sh runs
# it): ippeveprinters on loopback ports that say what they hold in
# driverless.conf and keep every document they get, and their queues, which
# CUPS makes from what each printer says of itself (lpadmin -m everywhere;
# no driver, no PPD of ours):
#   PelorinWithoutDriver  takes PDF
#   PelorinRasterOnly     the same printer taking PWG raster only, so that
#                         CUPS rasterises each page itself, at 600 dpi
#   start_driverless.sh ROOT SERVER
# ROOT is start.sh's private folder, SERVER its 127.0.0.1:PORT. Prints the
# export lines for the printers on standard output. On failure it stops what
# it started and says why on standard error.
set -euo pipefail
export LC_ALL=C LANG=C
here="$(cd "$(dirname "$0")" && pwd)"
root=$1 server=$2

bus_pid="" printer_pid="" raster_pid=""
stop_started() {
  for pid in $printer_pid $raster_pid $bus_pid; do kill "$pid" 2>/dev/null || true; done
}
fail() { echo "cups/start_driverless.sh: $*" >&2; stop_started; exit 1; }

for tool in ippeveprinter dbus-daemon lpadmin ss flock; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh installs cups-ipp-utils and dbus-daemon)"
done
[ -x /usr/lib/cups/backend/ipp ] || fail "no ipp backend (package cups)"

dir="$root/driverless"
mkdir -p "$dir/spool" "$dir/raster-spool"
install -m 0755 "$here/driverless-command" "$dir/command"
sed 's|^ATTR mimeMediaType document-format-supported .*|ATTR mimeMediaType document-format-supported image/pwg-raster|' \
  "$here/driverless.conf" >"$dir/raster.conf"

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
candidate=63400

# start_printer NAME CONF SPOOL: an ippeveprinter on the next free port;
# sets started_pid and started_port.
start_printer() {
  local name=$1 conf=$2 spool=$3 log="$dir/$1.log" state
  started_pid="" started_port=""
  while [ -z "$started_port" ]; do
    while [ -n "$(ss -Hltn "sport = :$candidate" 2>/dev/null)" ]; do
      candidate=$((candidate + 1))
      [ "$candidate" -lt 63500 ] || fail "no free port in 63400-63499"
    done
    : >"$log"
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/bus.socket" \
      ippeveprinter -r off -n localhost -p "$candidate" -a "$conf" \
      -d "$spool" -k -c "$dir/command" "$name" </dev/null >>"$log" 2>&1 9>&- &
    started_pid=$!
    state=""
    for _ in $(seq 600); do
      if ! kill -0 "$started_pid" 2>/dev/null; then
        grep -q "Unable to create IPv. listener" "$log" && state=taken || state=died
        break
      fi
      if ss -Hltnp "sport = :$candidate" 2>/dev/null | grep -q "pid=$started_pid,"; then state=up; break; fi
      sleep 0.05
    done
    case "$state" in
      up) started_port=$candidate ;;
      taken)
        # Another program took the port meanwhile: the next one.
        started_pid=""
        candidate=$((candidate + 1))
        [ "$candidate" -lt 63500 ] || fail "no free port in 63400-63499"
        ;;
      *) fail "ippeveprinter $name did not listen on $candidate (${state:-no answer in 30 s}): $(tail -3 "$log")" ;;
    esac
  done
  candidate=$((candidate + 1))
}

# add_queue NAME PORT: lpadmin asks the printer for its attributes and
# writes the queue's PPD from them; it warns that PPDs are deprecated every time.
add_queue() {
  local out
  if ! out="$(lpadmin -h "$server" -p "$1" -E -v "ipp://127.0.0.1:$2/ipp/print" -m everywhere \
    -o printer-is-shared=false 2>&1)"; then
    fail "could not add the $1 queue: $out"
  fi
  lpstat -h "$server" -a "$1" 2>/dev/null | grep -q "accepting requests" ||
    fail "queue $1 does not accept jobs: $(tail -2 "$root/log/error_log")"
}

start_printer PelorinWithoutDriver "$here/driverless.conf" "$dir/spool"
printer_pid=$started_pid port=$started_port
start_printer PelorinRasterOnly "$dir/raster.conf" "$dir/raster-spool"
raster_pid=$started_pid raster_port=$started_port
flock -u 9
exec 9>&-

add_queue PelorinWithoutDriver "$port"
add_queue PelorinRasterOnly "$raster_port"
grep -q '^\*cupsFilter2: "application/vnd.cups-pdf application/pdf' "$root/etc/ppd/PelorinWithoutDriver.ppd" ||
  fail "CUPS does not send PDF to PelorinWithoutDriver"
grep -q '^\*cupsFilter2: "image/pwg-raster image/pwg-raster' "$root/etc/ppd/PelorinRasterOnly.ppd" &&
  ! grep -q 'application/pdf' "$root/etc/ppd/PelorinRasterOnly.ppd" ||
  fail "CUPS does not send PWG raster alone to PelorinRasterOnly"

cat <<ENV
export PELORIN_DRIVERLESS_PID=$printer_pid
export PELORIN_RASTER_ONLY_PID=$raster_pid
export PELORIN_DRIVERLESS_BUS_PID=$bus_pid
export PELORIN_DRIVERLESS_URI=ipp://127.0.0.1:$port/ipp/print
export PELORIN_DRIVERLESS_SPOOL=$dir/spool
export PELORIN_RASTER_ONLY_SPOOL=$dir/raster-spool
ENV
