#!/usr/bin/env bash
# Times the units table: filling it from the document, sorting, filtering, and
# an undo shown in an open table window (medians over many runs).
#   scripts/bench-tables.sh [RULES-FILE] [RUNS]
# Builds bench_tables in build-bench/ (Release) and runs it on the offscreen
# platform; the default file is samples/rules.txt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRE_BENCH=ON "${launcher[@]}" > /dev/null
cmake --build "$build" --target bench_tables > /dev/null
"$build/bin/bench_tables" "$@"
