#!/usr/bin/env bash
# Sets up, builds and runs every test; non-zero on any failure.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/setup.sh"

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR"
cd "$here/build"

# A private CUPS server with the test print queues (tests/cups/README); every
# test inherits CUPS_SERVER and the PELORIN_CUPS_* variables. Stopped however
# the script ends. check.sh first makes sure both queues print.
cups_env="$("$here/tests/cups/start.sh")"
eval "$cups_env"
trap '"$here/tests/cups/stop.sh"' EXIT
"$here/tests/cups/check.sh"

ctest --output-on-failure --timeout 900 -j"$(nproc)"

# What an installation puts where the desktop looks, and the Debian package
# as lintian sees it.
"$here/scripts/package-check.sh" "$here/build" "$(mktemp -d)/prefix"

# The overlay reader, then the image readers, under libFuzzer for a minute
# each (fuzz/run.sh N [TARGET] for longer).
"$here/fuzz/run.sh" 60
"$here/fuzz/run.sh" 60 fuzz_image_readers

# The file-format tests again under AddressSanitizer and UBSan.
asan="$here/build-asan"
if [ ! -f "$asan/build.ninja" ]; then
  cmake -S "$here" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELORIN_SANITIZE=ON >/dev/null
fi
if ! cmake --build "$asan" --target test_overlay_file test_overlay_json >"$asan/build.log" 2>&1; then
  cat "$asan/build.log"
  exit 1
fi
cd "$asan"
ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}" \
  ctest --output-on-failure --timeout 900 -R '^test_overlay_(file|json)$'
