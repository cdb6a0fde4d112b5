#!/usr/bin/env bash
# Builds the overlay reader fuzz target with clang in build-fuzz/ and runs it
# for DURATION seconds (default 60). Non-zero when the build fails or the
# fuzzer finds a fault; the crashing input is left in build-fuzz/artifacts/.
set -euo pipefail
duration="${1:-60}"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-fuzz"

if [ ! -f "$build/build.ninja" ]; then
  CXX=clang++ cmake -S "$here/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if ! cmake --build "$build" --target fuzz_overlay_reader >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi

# The seeds stay untouched; new inputs collect in the build folder.
mkdir -p "$build/corpus" "$build/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
"$build/fuzz_overlay_reader" "$build/corpus" "$here/fuzz/seeds" \
  -max_total_time="$duration" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1
