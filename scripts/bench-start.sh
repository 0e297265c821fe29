#!/usr/bin/env bash
# Start-up time of the editor: from starting the program to the first paint of
# its main window, against a bare Qt Widgets window of the same size. The two
# programs take turns (the order flips every pair), so that a slow spell of a
# shared machine falls on both; the figures are medians.
#
#   scripts/bench-start.sh [PAIRS]     default 41 pairs
#
# Runs on a virtual X display (Xvfb) when there is one, else on Qt's
# offscreen platform (QT_QPA_PLATFORM=offscreen scripts/bench-start.sh forces it).
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-41}
build=build-bench-start
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRE_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target bench_start_bare bench_start_editor >/dev/null

work=$(mktemp -d)
xvfb=""
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

if [[ -z "${QT_QPA_PLATFORM:-}" ]] && command -v Xvfb >/dev/null; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
  export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb
else
  export QT_QPA_PLATFORM=offscreen
fi

# A settings file as a user has it, with all ten windows placed.
export TRE_BENCH_SETTINGS=$work/settings.INI
{
  printf '[Program]\r\nLastDir=%s/\r\n' "$work"
  for n in $(seq 10); do printf '[Window %d]\r\nTop=%d\r\nLeft=%d\r\n' "$n" $((40 + 10 * n)) $((60 + 10 * n)); done
} >"$TRE_BENCH_SETTINGS"

run() { TRE_BENCH_START=$EPOCHREALTIME "$build/bin/$1"; }
# One warm-up run each: the first start also reads the libraries from disk.
run bench_start_bare >/dev/null
run bench_start_editor >/dev/null
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    bare=$(run bench_start_bare)
    editor=$(run bench_start_editor)
  else
    editor=$(run bench_start_editor)
    bare=$(run bench_start_bare)
  fi
  echo "$bare $editor"
done >"$work/times"

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
bare=$(cut -d' ' -f1 "$work/times" | median)
editor=$(cut -d' ' -f2 "$work/times" | median)
pairRatio=$(awk '{ printf "%.4f\n", $2 / $1 }' "$work/times" | median)
echo "platform $QT_QPA_PLATFORM, $pairs pairs, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median start to first paint: bare window ${bare} ms, editor ${editor} ms"
awk -v b="$bare" -v e="$editor" -v p="$pairRatio" \
  'BEGIN { printf "ratio of the medians %.2f; median of the paired ratios %.2f (goal: at most 1.3)\n", e / b, p }'
