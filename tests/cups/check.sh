#!/usr/bin/env bash
# Checks that the server start.sh started prints as the tests expect: both
# queues take a job, the capture holds argv and PDF data with copies, size and
# tray, cups-pdf writes its file, PelorinTrays' PPD is served as made, and
# the driverless printers keep a job (PDF with the tray it asked for, and
# PWG raster).
# Removes the files of its own jobs. Run with the start.sh variables set:
#   tests/cups/with_cups.sh tests/cups/check.sh
set -euo pipefail
export LC_ALL=C LANG=C  # lpstat's words are read below
here="$(cd "$(dirname "$0")" && pwd)"
: "${CUPS_SERVER:?start.sh was not run}" "${PELORIN_CUPS_CAPTURE:?}" "${PELORIN_CUPS_PDF_OUT:?}"
: "${PELORIN_DRIVERLESS_SPOOL:?}" "${PELORIN_RASTER_ONLY_SPOOL:?}"

fail() { echo "cups/check.sh: $*" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The job id from lp's "request id is QUEUE-N (1 file(s))".
submit() {
  local out
  out="$(lp "$@")" || fail "lp $* failed"
  out="${out#request id is *-}"
  echo "${out%% *}"
}
wait_job() {
  local queue=$1 id=$2
  for _ in $(seq 300); do
    lpstat -o "$queue" | grep -q "^$queue-$id " || return 0
    sleep 0.1
  done
  fail "job $queue-$id still pending after 30 s"
}

# Two pages of B5 (JIS), one mark on each.
printf '%s\n' '%!PS' '<</PageSize[518 727]>>setpagedevice' \
  '10 10 100 100 rectfill showpage' '400 600 100 100 rectfill showpage' >"$work/b5.ps"
gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -sOutputFile="$work/b5.pdf" "$work/b5.ps" ||
  fail "gs could not make the sample PDF"

# The PPD the server hands out is the one make_trays_ppd.sh writes.
curl -fsS "http://$CUPS_SERVER/printers/PelorinTrays.ppd" >"$work/served.ppd" ||
  fail "the server does not hand out PelorinTrays.ppd"
"$here/make_trays_ppd.sh" | cmp -s - "$work/served.ppd" ||
  fail "PelorinTrays.ppd as served differs from make_trays_ppd.sh's"
lpoptions -p PelorinTrays -l | grep -qx 'InputSlot/Paper Source: \*Upper Lower Manual' ||
  fail "lpoptions does not list the three trays: $(lpoptions -p PelorinTrays -l)"

driverless="$(submit -d PelorinWithoutDriver -t "check_driverless_$$" -o media=B5 -o InputSlot=Tray2 "$work/b5.pdf")"
raster="$(submit -d PelorinRasterOnly -t "check_raster_$$" -o media=B5 "$work/b5.pdf")"
trays="$(submit -d PelorinTrays -t "check trays" -n 2 -o media=JISB5 -o InputSlot=Lower "$work/b5.pdf")"
pdf="$(submit -d PelorinPDF -t "check pdf" "$work/b5.pdf")"
wait_job PelorinTrays "$trays"
wait_job PelorinPDF "$pdf"
wait_job PelorinWithoutDriver "$driverless"
wait_job PelorinRasterOnly "$raster"

options="$PELORIN_CUPS_CAPTURE/job-$trays.options"
data="$PELORIN_CUPS_CAPTURE/job-$trays.data"
if [ ! -f "$options" ] || [ ! -f "$data" ]; then
  fail "PelorinTrays kept no files for job $trays"
fi
mapfile -t argv <"$options"
[ "${#argv[@]}" -eq 5 ] || fail "$options has ${#argv[@]} lines, not 5"
[ "${argv[0]}" = "$trays" ] || fail "$options names job ${argv[0]}"
[ "${argv[2]}" = "check trays" ] || fail "$options has title '${argv[2]}'"
[ "${argv[3]}" = 2 ] || fail "$options has copies '${argv[3]}', not 2"
for want in InputSlot=Lower PageSize=JISB5; do
  [[ " ${argv[4]} " == *" $want "* ]] || fail "$options lacks $want: ${argv[4]}"
done
info="$(pdfinfo "$data")" || fail "$data is no PDF"
grep -qE '^Pages: +2$' <<<"$info" || fail "$data does not have 2 pages (copies are the printer's)"
grep -qE '^Page size: +518 x 727 pts' <<<"$info" || fail "$data is not B5 (JIS): $info"

shopt -s nullglob
out=("$PELORIN_CUPS_PDF_OUT"/*-job_"$pdf".pdf)
[ "${#out[@]}" -eq 1 ] || fail "cups-pdf wrote no *-job_$pdf.pdf (see $PELORIN_CUPS_ROOT/log)"
pdfinfo "${out[0]}" | grep -qE '^Pages: +2$' || fail "${out[0]} does not have 2 pages"

kept=("$PELORIN_DRIVERLESS_SPOOL"/*-check_driverless_$$.pdf)
[ "${#kept[@]}" -eq 1 ] && [ -f "${kept[0]}.attributes" ] ||
  fail "the driverless printer kept no check_driverless_$$ job (see $PELORIN_CUPS_ROOT/driverless)"
grep -q '^IPP_MEDIA_COL=.*media-source=tray-2' "${kept[0]}.attributes" ||
  fail "the driverless job did not ask for tray-2: $(grep MEDIA_COL "${kept[0]}.attributes")"
pdfinfo "${kept[0]}" | grep -qE '^Pages: +2$' || fail "${kept[0]} does not have 2 pages"

rastered=("$PELORIN_RASTER_ONLY_SPOOL"/*-check_raster_$$.pwg)
[ "${#rastered[@]}" -eq 1 ] && [ -f "${rastered[0]}.attributes" ] ||
  fail "the PWG raster printer kept no check_raster_$$ job (see $PELORIN_CUPS_ROOT/driverless)"
[ "$(head -c 4 "${rastered[0]}")" = RaS2 ] || fail "${rastered[0]} is no PWG raster"

rm -f "${rastered[0]}" "${rastered[0]}.attributes" "${rastered[0]%.pwg}.prn"
rm -f "$options" "$data" "${out[@]}" "${kept[@]}" "${kept[0]}.attributes" "${kept[0]%.pdf}.prn"
echo "cups/check.sh: the queues print ($CUPS_SERVER)"
