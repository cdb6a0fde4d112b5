#!/usr/bin/env bash
# Stops the server that start.sh started and removes its private folder.
# Uses $PELORIN_CUPS_PID and $PELORIN_CUPS_ROOT, or the folder as argument
# (its env file names the pid). Quiet, and harmless when nothing runs.
set -uo pipefail
root="${1:-${PELORIN_CUPS_ROOT:-}}"
pid="${PELORIN_CUPS_PID:-}"
printer="${PELORIN_DRIVERLESS_PID:-}"
raster="${PELORIN_RASTER_ONLY_PID:-}"
bus="${PELORIN_DRIVERLESS_BUS_PID:-}"
if [ -n "${1:-}" ] && [ -r "$root/env" ]; then
  pid="$(sed -n 's/^export PELORIN_CUPS_PID=//p' "$root/env")"
  printer="$(sed -n 's/^export PELORIN_DRIVERLESS_PID=//p' "$root/env")"
  raster="$(sed -n 's/^export PELORIN_RASTER_ONLY_PID=//p' "$root/env")"
  bus="$(sed -n 's/^export PELORIN_DRIVERLESS_BUS_PID=//p' "$root/env")"
fi

# The driverless printers and their bus, each only when its command line names
# our folder: a pid may have been reused.
for p in $printer $raster $bus; do
  if kill -0 "$p" 2>/dev/null && tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | grep -qF "$root/"; then
    kill "$p" 2>/dev/null
  fi
done

if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
  # Only a cupsd using our folder: the pid may have been reused.
  if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "cupsd .*$root/etc/cupsd.conf"; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null
  fi
fi

case "$root" in
  */pelorin-cups.*) [ -d "$root" ] && rm -rf -- "$root" ;;
  "") ;;
  *) echo "cups/stop.sh: not removing $root (not a folder start.sh made)" >&2 ;;
esac
exit 0
