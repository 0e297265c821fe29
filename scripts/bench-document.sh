#!/usr/bin/env bash
# Undo and redo of the document layer on the sample (medians), and the memory
# a history of 1,000 steps takes.
#
#   scripts/bench-document.sh [ROUNDS] [STEPS]     default 101 rounds, 1000 steps
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRE_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target bench_document >/dev/null
"$build/bin/bench_document" "$@"
