#!/usr/bin/env bash
# Installs a built tree into a scratch prefix and checks what the desktop sees:
# the program and its link, the icons, the desktop entry (desktop-file-validate)
# and the overlay file type (xmllint, then update-mime-database on a copy);
# then builds the Debian package and has lintian check it.
#   scripts/package-check.sh [BUILD_DIR] [PREFIX]   (defaults: build, /tmp/pelorin-prefix)
# Non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
prefix="${2:-/tmp/pelorin-prefix}"

# The two check tools, installed when missing (they are not build needs).
need=()
command -v desktop-file-validate >/dev/null || need+=(desktop-file-utils)
command -v xmllint >/dev/null || need+=(libxml2-utils)
command -v update-mime-database >/dev/null || need+=(shared-mime-info)
command -v lintian >/dev/null || need+=(lintian)
if ((${#need[@]})); then
  echo "package-check: installing ${need[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

fail=0
problem() { echo "package-check: $*" >&2; fail=1; }

case "$prefix" in
  /|/usr|/usr/local) echo "package-check: $prefix is not a scratch prefix" >&2; exit 2 ;;
esac
rm -rf "$prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# The command on PATH must reach the real program.
[ -x "$prefix/bin/pelorin" ] || problem "bin/pelorin is missing or does not lead to an executable"
[ -x "$prefix/libexec/pelorin/pelorin" ] || problem "libexec/pelorin/pelorin is missing"

for size in 16 32 48 64 128 256; do
  f="$prefix/share/icons/hicolor/${size}x${size}/apps/pelorin.png"
  if [ ! -f "$f" ]; then
    problem "icon ${size}x${size} is missing"
  elif [ "$((0x$(od -An -j16 -N4 -tx1 "$f" | tr -d ' \n')))x$((0x$(od -An -j20 -N4 -tx1 "$f" | tr -d ' \n')))" \
         != "${size}x${size}" ]; then
    problem "icon ${size}x${size} is not a ${size}x${size} PNG"
  fi
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/pelorin.svg" ] || problem "the scalable icon is missing"

# Nothing of the tests, benchmarks or fuzzing may be installed.
strays="$(find "$prefix" -name 'test_*' -o -name 'bench_*' -o -name 'fuzz_*')"
[ -z "$strays" ] || problem "installed by mistake: $strays"

desktop="$prefix/share/applications/pelorin.desktop"
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" || problem "desktop-file-validate rejects $desktop"
else
  problem "share/applications/pelorin.desktop is missing"
fi

mime="$prefix/share/mime/packages/pelorin.xml"
if [ -f "$mime" ]; then
  xmllint --noout "$mime" || problem "xmllint rejects $mime"
  # The type must really register its glob, as the desktop's MIME cache sees it.
  scratch="$(mktemp -d)"
  mkdir -p "$scratch/packages"
  cp "$mime" "$scratch/packages/"
  if ! update-mime-database "$scratch" 2>"$scratch/log"; then
    cat "$scratch/log" >&2
    problem "update-mime-database rejects $mime"
  elif ! grep -qx 'application/x-pelorin-overlay:\*\.sht' <(cut -d: -f2- "$scratch/globs2"); then
    problem "the MIME database does not map *.sht to application/x-pelorin-overlay"
  fi
  rm -rf "$scratch"
else
  problem "share/mime/packages/pelorin.xml is missing"
fi

# The desktop entry must open the type the package defines.
if [ -f "$desktop" ] && [ -f "$mime" ]; then
  type="$(xmllint --xpath 'string(//*[local-name()="mime-type"]/@type)' "$mime")"
  grep -q "^MimeType=\(.*;\)\?${type//./\\.};" "$desktop" \
    || problem "the desktop entry does not open ${type:-the overlay type}"
fi

# The Debian package: lintian finds no error and no warning in it.
debs="$(mktemp -d)"
if ! (cd "$build" && cpack -G DEB -B "$debs" >"$debs/cpack.log" 2>&1); then
  cat "$debs/cpack.log" >&2
  problem "cpack could not build the Debian package"
else
  deb="$(ls "$debs"/*.deb)"
  # Root is warned about, not refused; that line is not the package's.
  report="$(lintian --fail-on none "$deb" 2>&1 | grep -v 'running with root privileges' || true)"
  if grep -q '^[EW]: ' <<<"$report"; then
    echo "$report" >&2
    problem "lintian reports errors or warnings in $(basename "$deb")"
  fi
  [ -n "$(dpkg-deb -c "$deb" | grep 'usr/share/man/man1/pelorin.1.gz')" ] || problem "the package has no manual page"
fi
rm -rf "$debs"

if ((fail)); then
  exit 1
fi
echo "package-check: $prefix passes"
