#!/usr/bin/env bash
# Builds a fuzz target with clang in build-fuzz/ and runs it for DURATION
# seconds (default 60): `fuzz/run.sh [DURATION] [TARGET]`, where TARGET is
# fuzz_overlay_reader (the default) or fuzz_image_readers. Non-zero when the
# build fails or the fuzzer finds a fault; the crashing input is left in
# build-fuzz/artifacts/.
set -euo pipefail
duration="${1:-60}"
target="${2:-fuzz_overlay_reader}"
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$here/build-fuzz"

case "$target" in
  fuzz_overlay_reader) seeds="$here/fuzz/seeds" corpus="$build/corpus" quiet=() ;;
  # libpng reports every damaged file on stderr; the fuzzer's own report still shows.
  fuzz_image_readers) seeds="$here/fuzz/seeds-images" corpus="$build/corpus-images" quiet=(-close_fd_mask=2) ;;
  *) echo "run.sh: unknown target $target" >&2; exit 2 ;;
esac

if [ ! -f "$build/build.ninja" ]; then
  CXX=clang++ cmake -S "$here/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
if ! cmake --build "$build" --target "$target" >"$build/build.log" 2>&1; then
  cat "$build/build.log"
  exit 1
fi

# The seeds stay untouched; new inputs collect in the build folder.
mkdir -p "$corpus" "$build/artifacts"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
"$build/$target" "$corpus" "$seeds" \
  -max_total_time="$duration" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -artifact_prefix="$build/artifacts/" -print_final_stats=1 "${quiet[@]}"
