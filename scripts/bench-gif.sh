#!/usr/bin/env bash
# Builds and runs the GIF benchmark (our codec against giflib, in memory), then
# times `tarvenor-tool gif resave` against giflib's `giftool` copying the same
# 2048 x 2048 files, as whole processes.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-bench-gif
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRE_BENCH=ON -DTRE_GUI=OFF >/dev/null
cmake --build "$build" --target bench_gif tarvenor-tool

images=$(mktemp -d)
trap 'rm -rf "$images"' EXIT
"$build/bin/bench_gif" "$images"

echo
echo "whole process, best of 11 runs each: tarvenor-tool gif resave IN OUT against giftool <IN >OUT"
echo "(CPU time from perf stat when available; elapsed time includes our save's fsync and rename)"
printf "%-10s %12s %12s %6s | %12s %12s %6s\n" image "cpu resave" "cpu giftool" ratio "wall resave" "wall giftool" ratio
best() { sort -n | head -n 1; }
stats=$images/perf-stat.txt
# CPU time in ms (task-clock) of one run: cpu IN OUT COMMAND..., where COMMAND
# reads IN on standard input and writes OUT on standard output when its own
# arguments do not name them. Nothing without perf.
cpu() {
  local in=$1 out=$2
  shift 2
  if command -v perf >/dev/null && perf stat -x, -e task-clock true >/dev/null 2>&1; then
    perf stat -x, -o "$stats" -e task-clock "$@" <"$in" >"$out"
    grep task-clock "$stats" | cut -d, -f1
  fi
}
wall() { local s e; s=$(date +%s%N); "$@"; e=$(date +%s%N); echo $(((e - s) / 1000)); } # microseconds
giftool_copy() { giftool <"$1" >"$2"; }
runs=11
for name in noise256 noise16 gradient flat; do
  in="$images/$name.gif"
  # The two sides take turns, so that a slow spell of a shared machine falls
  # on both. Each run writes a new file: the old one is removed outside the
  # timing, so that neither side pays for throwing away the previous run's file.
  ours=$images/out-ours.gif theirs=$images/out-giftool.gif
  : >"$images/oc" >"$images/gc" >"$images/ow" >"$images/gw"
  for ((i = 0; i < runs; i++)); do
    rm -f "$ours"; cpu /dev/null /dev/null "$build/bin/tarvenor-tool" gif resave "$in" "$ours" >>"$images/oc"
    rm -f "$theirs"; cpu "$in" "$theirs" giftool >>"$images/gc"
    rm -f "$ours"; wall "$build/bin/tarvenor-tool" gif resave "$in" "$ours" >>"$images/ow"
    rm -f "$theirs"; wall giftool_copy "$in" "$theirs" >>"$images/gw"
  done
  oc=$(best <"$images/oc") gc=$(best <"$images/gc") ow=$(best <"$images/ow") gw=$(best <"$images/gw")
  awk -v n="$name" -v oc="${oc:-0}" -v gc="${gc:-1}" -v ow="$ow" -v gw="$gw" \
    'BEGIN { printf "%-10s %10.1fms %10.1fms %6.2f | %10.1fms %10.1fms %6.2f\n", n, oc, gc, oc / gc, ow / 1000, gw / 1000, ow / gw }'
done
