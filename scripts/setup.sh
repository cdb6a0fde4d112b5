#!/usr/bin/env bash
# Installs what the build, the program and the tests need (Debian 12), then
# configures and builds into build/. Quiet when everything is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-translations-l10n
  libpoppler-cpp-dev poppler-utils
  libpng-dev qpdf
  libsane-dev sane-utils
  libgif-dev libspng-dev libjpeg62-turbo-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  xvfb xauth x11-apps xdotool imagemagick
  cups printer-driver-cups-pdf libcups2-dev curl iproute2
  # The driverless test printer (ippeveprinter) and the private bus it needs.
  cups-ipp-utils dbus-daemon
  libbenchmark-dev
  # OpenType shaping for vertical text (vert/vrt2 forms).
  libharfbuzz-dev
  # The source of a Japanese locale, made by a command-line test.
  locales
  time
  clang libclang-rt-14-dev
  fcitx5-frontend-qt6
  # Real PNG and JPEG files for the image reader tests: the PNG suite and
  # JPEG samples of Go's image packages, gdk-pixbuf's test images.
  golang-1.19-src gdk-pixbuf-tests
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

build_type="${PELORIN_BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" >/dev/null
fi
# Quiet on success; the whole log when the build fails.
log="$(mktemp)"
if ! cmake --build build -- -j"$(nproc)" >"$log" 2>&1; then
  cat "$log"
  rm -f "$log"
  echo "setup: the build failed" >&2
  exit 1
fi
rm -f "$log"
test -x build/bin/pelorin
