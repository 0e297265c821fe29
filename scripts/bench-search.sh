#!/usr/bin/env bash
# Times the searches of the Find window and `rules refs` over a rules file.
#   scripts/bench-search.sh [RULES-FILE] [RUNS]
# Builds bench_search in build-bench/ (Release) and runs it; the default file
# is samples/rules.txt.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-bench"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRE_BENCH=ON > /dev/null
cmake --build "$build" --target bench_search > /dev/null
"$build/bin/bench_search" "$@"
