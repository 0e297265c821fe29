#!/usr/bin/env bash
# Start of tarvenor-tool as people run it (the shipped RelWithDebInfo build):
# `tarvenor-tool --help` against `giftool -h`, a small C program of giflib's,
# as whole processes in pairs whose order alternates; elapsed time from the
# shell's own clock, and instructions from callgrind once each. Medians.
#
#   scripts/bench-tool-start.sh [PAIRS]     default 101 pairs
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-101}
build=build-bench-tool
source scripts/bench-common.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRE_GUI=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target tarvenor-tool >/dev/null
tool=$build/bin/tarvenor-tool
command -v giftool >/dev/null || { echo "bench-tool-start: giftool is missing (apt-get install giflib-tools)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each run with its output dropped; giftool -h exits with 1.
tool_help() { "$tool" --help >/dev/null 2>&1 || true; }
giftool_help() { giftool -h >/dev/null 2>&1 || true; }
wall tool_help >/dev/null
wall giftool_help >/dev/null
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    t=$(wall tool_help); g=$(wall giftool_help)
  else
    g=$(wall giftool_help); t=$(wall tool_help)
  fi
  echo "$t $g"
done >"$work/times"
t=$(cut -d' ' -f1 "$work/times" | median)
g=$(cut -d' ' -f2 "$work/times" | median)
r=$(awk '{ print $1 / $2 }' "$work/times" | median)
echo "$pairs pairs, load average $(cut -d' ' -f1-3 /proc/loadavg)"
awk -v t="$t" -v g="$g" -v r="$r" 'BEGIN { printf "median elapsed: tarvenor-tool --help %.2f ms, giftool -h %.2f ms; median of the paired ratios %.2f (goal: at most 1.3)\n", t / 1000, g / 1000, r }'
echo "shared libraries loaded by tarvenor-tool: $(ldd "$tool" | grep -c '=>')"
if command -v valgrind >/dev/null; then
  instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'; }
  echo "instructions (callgrind): tarvenor-tool --help $(instructions "$tool" --help), giftool -h $(instructions giftool -h)"
fi
