#!/usr/bin/env bash
# Starts a private CUPS server on a loopback port with two queues:
#   PelorinPDF    cups-pdf; PDFs land in $PELORIN_CUPS_PDF_OUT
#   PelorinTrays  keeps each job in $PELORIN_CUPS_CAPTURE (see capture-backend)
#   PelorinTurnsRight  the same, but its PPD turns landscape pages clockwise
#   PelorinWithoutDriver, PelorinRasterOnly  driverless printers
#                 (ippeveprinter, see start_driverless.sh) taking PDF and
#                 PWG raster, that keep their jobs
# and three that never print, in the states a printer can be left in:
#   PelorinStopped    disabled ("Out of paper"): takes jobs and keeps them
#   PelorinWaiting    holds new jobs: takes jobs and keeps them
#   PelorinRejecting  refuses jobs ("Spool full")
# and prints the export lines for it on standard output (also kept in
# $PELORIN_CUPS_ROOT/env):
#   eval "$(tests/cups/start.sh)"   ...   tests/cups/stop.sh
# Everything it makes lives in one private folder; the system's own CUPS
# server and configuration are left alone. Needs root, for cupsd, for the
# backends it runs as root and for the mount namespace of the PDF queue.
set -euo pipefail
# lpstat and the server answer in the user's language; the words read here are English.
export LC_ALL=C LANG=C
here="$(cd "$(dirname "$0")" && pwd)"

root=""
started=""
on_failure() {
  if [ -n "$started" ]; then kill "$started" 2>/dev/null || true; fi
  if [ -n "$root" ]; then
    echo "cups/start.sh: its files are kept in $root; tests/cups/stop.sh $root removes them" >&2
  fi
}
fail() { echo "cups/start.sh: $*" >&2; on_failure; exit 1; }
trap on_failure ERR

[ "$(id -u)" -eq 0 ] || fail "needs root (cupsd runs its backends only as root or lp)"
for tool in cupsd lpadmin lpstat cupsdisable cupsreject unshare ss flock; do
  command -v "$tool" >/dev/null || fail "$tool not found (scripts/setup.sh installs cups)"
done
[ -x /usr/lib/cups/backend/cups-pdf ] || fail "no cups-pdf backend (package printer-driver-cups-pdf)"
pdf_ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -r "$pdf_ppd" ] || fail "$pdf_ppd missing (package printer-driver-cups-pdf)"
unshare --mount --propagation private true 2>/dev/null ||
  fail "cannot make a mount namespace (unshare --mount); the PDF queue needs one"

root="$(mktemp -d "${TMPDIR:-/tmp}/pelorin-cups.XXXXXX")"
# cupsd hands work to the unprivileged user lp, which must get through.
chmod 755 "$root"
mkdir -p "$root"/{etc/ppd,spool/tmp,cache,state,log,bin/backend,cups-pdf-etc,pdf,pdf-spool,capture}
chmod 1777 "$root/pdf-spool"

# The server's programs are the system's, except for the backend folder,
# which holds the capturing backend and the cups-pdf stand-in.
for d in /usr/lib/cups/*; do
  [ "$(basename "$d")" = backend ] || ln -s "$d" "$root/bin/"
done
install -m 0700 "$here/capture-backend" "$root/bin/backend/pelorin-capture"
install -m 0700 "$here/cups-pdf-backend" "$root/bin/backend/cups-pdf"
# The system's IPP backend, for the driverless queue.
ln -s /usr/lib/cups/backend/ipp "$root/bin/backend/ipp"

cat >"$root/cups-pdf-etc/cups-pdf.conf" <<CONF
Out $root/pdf
AnonDirName $root/pdf
Spool $root/pdf-spool
GSTmp $root/pdf-spool
Log $root/log
Grp root
UserUMask 0022
CONF

cat >"$root/etc/cups-files.conf" <<CONF
ServerRoot $root/etc
ServerBin $root/bin
RequestRoot $root/spool
TempDir $root/spool/tmp
CacheDir $root/cache
StateDir $root/state
ServerKeychain $root/etc/ssl
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
Printcap $root/etc/printcap
SystemGroup root
FileDevice No
CONF

ppd_trays="$root/PelorinTrays.ppd"
"$here/make_trays_ppd.sh" >"$ppd_trays"
# The same printer, but one that turns a landscape page clockwise by itself
# (as some drivers' PPDs say), to show every queue turns it one way.
ppd_turns_right="$root/PelorinTurnsRight.ppd"
sed 's/^\*LandscapeOrientation: Plus90$/*LandscapeOrientation: Minus90/' "$ppd_trays" >"$ppd_turns_right"

# The first free loopback port from 63100 on. Starts of this script take
# turns (a lock), and a port counts as ours only once our cupsd listens on it.
exec 9>"/tmp/pelorin-cups-ports.lock"
flock -w 60 9 || fail "waited a minute for another start to pick its port"
port=""
candidate=63100
for _ in 1 2 3 4 5 6 7 8; do
  while [ -n "$(ss -Hltn "sport = :$candidate" 2>/dev/null)" ]; do
    candidate=$((candidate + 1))
    [ "$candidate" -lt 63400 ] || fail "no free port in 63100-63399"
  done
  cat >"$root/etc/cupsd.conf" <<CONF
Listen 127.0.0.1:$candidate
ServerName 127.0.0.1
LogLevel warn
MaxLogSize 0
Browsing Off
BrowseLocalProtocols none
DefaultShared No
WebInterface No
DefaultAuthType None
DefaultPaperSize None
ErrorPolicy abort-job
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  : >"$root/log/error_log"
  cupsd -f -c "$root/etc/cupsd.conf" -s "$root/etc/cups-files.conf" \
    </dev/null >>"$root/log/cupsd.out" 2>&1 9>&- &
  started=$!
  state=""
  for _ in $(seq 1200); do
    if ! kill -0 "$started" 2>/dev/null; then state=died; break; fi
    if grep -q "Unable to open listen socket" "$root/log/error_log" 2>/dev/null; then
      state=taken; break
    fi
    # lpstat's exit status does not tell; its words do.
    if ss -Hltnp "sport = :$candidate" 2>/dev/null | grep -q "pid=$started," &&
      lpstat -h "127.0.0.1:$candidate" -r 2>/dev/null | grep -q "is running"; then
      state=up; break
    fi
    sleep 0.05
  done
  if [ "$state" = up ]; then
    port=$candidate
    break
  fi
  kill "$started" 2>/dev/null || true
  wait "$started" 2>/dev/null || true
  started=""
  if [ "$state" != taken ]; then
    cat "$root/log/cupsd.out" "$root/log/error_log" >&2 2>/dev/null || true
    fail "cupsd did not come up on 127.0.0.1:$candidate (${state:-no answer in 60 s})"
  fi
  candidate=$((candidate + 1))
done
flock -u 9
exec 9>&-
[ -n "$port" ] || fail "cupsd could not get a port"
server="127.0.0.1:$port"

# lpadmin warns that PPDs are deprecated every time: said only on failure.
add_queue() {
  local out
  if ! out="$(lpadmin -h "$server" -p "$1" -E -v "$2" -P "$3" -o printer-is-shared=false "${@:4}" 2>&1)"; then
    echo "$out" >&2
    fail "could not add the $1 queue"
  fi
}
# cups-pdf takes some settings from the job's options, that is from this PPD's
# defaults. Output files are named "<job title>-job_<id>.pdf" (odd characters
# become "_"): the title comes from the job, not from the PostScript, whose
# title cups-pdf reads with stray bytes after it. Errors and status are logged
# to $root/log/cups-pdf-PelorinPDF_log.
add_queue PelorinPDF cups-pdf:/ "$pdf_ppd" -o Label=2 -o TitlePref=1 -o LogType=3
add_queue PelorinTrays "pelorin-capture:$root/capture" "$ppd_trays"
add_queue PelorinTurnsRight "pelorin-capture:$root/capture" "$ppd_turns_right"
for queue in PelorinPDF PelorinTrays; do
  lpstat -h "$server" -a "$queue" 2>/dev/null | grep -q "accepting requests" ||
    fail "queue $queue does not accept jobs"
done
# Their names sort after PelorinPDF, which stays the first queue a fresh
# printer setup picks.
for queue in PelorinStopped PelorinWaiting PelorinRejecting; do
  add_queue "$queue" "pelorin-capture:$root/capture" "$ppd_trays"
done
cupsdisable -h "$server" -r "Out of paper" PelorinStopped || fail "could not stop PelorinStopped"
cupsdisable -h "$server" --hold PelorinWaiting || fail "could not hold PelorinWaiting"
cupsreject -h "$server" -r "Spool full" PelorinRejecting || fail "could not make PelorinRejecting refuse jobs"
driverless="$("$here/start_driverless.sh" "$root" "$server")" || fail "could not add the driverless printer"
trap - ERR

cat >"$root/env" <<ENV
export CUPS_SERVER=$server
export PELORIN_CUPS_PID=$started
export PELORIN_CUPS_ROOT=$root
export PELORIN_CUPS_PDF_OUT=$root/pdf
export PELORIN_CUPS_CAPTURE=$root/capture
$driverless
ENV
cat "$root/env"
