#!/usr/bin/env bash
# Builds the icon import fuzz target with clang (libFuzzer, ASan, UBSan) and
# runs it for the given number of seconds (default 60). New inputs go to
# build-fuzz-icons/corpus; crashes to build-fuzz-icons/.
# Usage: scripts/fuzz-icons.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz-icons

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRE_FUZZ=ON -DTRE_GUI=OFF >/dev/null
cmake --build "$build" --target fuzz_icon_import

# Seeds: the PNG icons kept with the fuzz target, and every input that once failed.
corpus=$build/corpus
mkdir -p "$corpus"
find fuzz/icons/seeds tests/data/icons -type f -name '*.png' -exec cp -n {} "$corpus"/ \; 2>/dev/null || true
nice -n 19 "$build/bin/fuzz_icon_import" "$corpus" -max_total_time="$seconds" \
  -rss_limit_mb=2048 -max_len=16384 -timeout=60 -print_final_stats=1 \
  -artifact_prefix="$build/fuzz_icon_import-" 2>&1 | tail -n 25
