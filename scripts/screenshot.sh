#!/usr/bin/env bash
# Starts the program under Xvfb (1920x1080, 96 dpi), waits until the main
# window is shown and drawn, writes a PNG of the screen, ends the program.
# Usage: scripts/screenshot.sh OUT.png [program arguments...]
set -euo pipefail
[ $# -ge 1 ] || { echo "usage: $0 OUT.png [arguments...]" >&2; exit 2; }
here="$(cd "$(dirname "$0")/.." && pwd)"
out="$(realpath -m "$1")"; shift
"$here/scripts/setup.sh" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat > "$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
set -u
out="$1"; shift
log="$(mktemp)"
PELORIN_REPORT_SHOWN=1 "$PELORIN_BIN" "$@" >"$log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  grep -q PELORIN_SHOWN "$log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
sleep "${PELORIN_SHOT_DELAY:-0.5}"
import -window root "$out"
status=$?
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
rm -f "$log"
exit $status
INNER
chmod +x "$work/inner.sh"

mkdir -p -m 700 "$work/runtime" "$work/config/Pelorin"
# Xvfb has no window manager to maximise the window: start it large and centred.
cat > "$work/config/Pelorin/Pelorin.ini" <<'INI'
[Startup]
FormState=0
FormWidth=24000
FormHeight=15300
INI
XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="${PELORIN_SHOT_CONFIG:-$work/config}" \
PELORIN_BIN="$here/build/bin/pelorin" \
  xvfb-run -a -s "-screen 0 1920x1080x24 -dpi 96" "$work/inner.sh" "$out" "$@"
echo "screenshot: $out"
