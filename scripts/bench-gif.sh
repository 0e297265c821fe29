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
echo "whole process, median of 7 runs: tarvenor-tool gif resave IN OUT against giftool <IN >OUT"
printf "%-10s %10s %10s %6s\n" image resave giftool ratio
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for name in noise256 noise16 gradient flat; do
  in="$images/$name.gif"
  ours=$(for i in 1 2 3 4 5 6 7; do
    s=$(date +%s%N); "$build/bin/tarvenor-tool" gif resave "$in" "$images/out-ours.gif"; e=$(date +%s%N)
    echo $(( (e - s) / 1000 )); done | median)
  theirs=$(for i in 1 2 3 4 5 6 7; do
    s=$(date +%s%N); giftool <"$in" >"$images/out-giftool.gif"; e=$(date +%s%N)
    echo $(( (e - s) / 1000 )); done | median)
  awk -v n="$name" -v a="$ours" -v b="$theirs" \
    'BEGIN { printf "%-10s %8.1fms %8.1fms %6.2f\n", n, a / 1000, b / 1000, a / b }'
done
