#!/usr/bin/env bash
# Builds the GIF fuzz targets with clang (libFuzzer, ASan, UBSan) and runs each
# for the given number of seconds (default 60), one after the other. New
# inputs found go to build-fuzz-gif/corpus-<target>; crashes to build-fuzz-gif/.
# Usage: scripts/fuzz-gif.sh [SECONDS] [--parallel]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
parallel=${2:-}
build=build-fuzz-gif

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRE_FUZZ=ON -DTRE_GUI=OFF >/dev/null
cmake --build "$build" --target fuzz_gif_load fuzz_gif_roundtrip

# Seeds: the GIF files of the tests, and every input that once failed.
# The timeout is generous: at nice 19 on a shared, loaded machine an input
# that takes a third of a second of CPU can take ten seconds to finish.
run() {
  local target=$1
  local corpus=$build/corpus-$target
  mkdir -p "$corpus"
  find tests/data/gif -type f -name '*.gif' -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
  find "$build"/seeds -type f -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
  nice -n 19 "$build/bin/$target" "$corpus" -dict=fuzz/gif/gif.dict -max_total_time="$seconds" \
    -rss_limit_mb=2048 -max_len=16384 -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/$target-" 2>&1 | tail -n 25
}

if [[ "$parallel" == "--parallel" ]]; then
  run fuzz_gif_load > "$build/fuzz_gif_load.log" 2>&1 &
  run fuzz_gif_roundtrip > "$build/fuzz_gif_roundtrip.log" 2>&1 &
  wait
  cat "$build/fuzz_gif_load.log" "$build/fuzz_gif_roundtrip.log"
else
  run fuzz_gif_load
  run fuzz_gif_roundtrip
fi
