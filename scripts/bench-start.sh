#!/usr/bin/env bash
# Start-up time of the editor as people run it: the program ./run.sh and the
# package build (RelWithDebInfo), with a settings file beside it as a user has
# one, timed from its start to its main window mapped on a virtual X display,
# against a bare Qt Widgets window of the same size. bench_map_watch starts
# each program and watches the X server; neither program is changed for it.
# The two take turns (the order flips every pair), so that a slow spell of a
# shared machine falls on both; the figures are medians.
#
#   scripts/bench-start.sh [PAIRS]     default 41 pairs
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-41}
build=build-bench-start
command -v Xvfb >/dev/null || { echo "bench-start: Xvfb is missing (apt-get install xvfb)" >&2; exit 2; }
source scripts/bench-common.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRE_BENCH=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --target tarvenor-rules-editor bench_start_bare bench_map_watch >/dev/null

work=$(mktemp -d)
xvfb=""
cleanup() {
  [[ -n "$xvfb" ]] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
mkdir "$work/home" "$work/bin"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME

# No window manager: a window is mapped as soon as the program asks.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 200); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n 1 "$work/display")" QT_QPA_PLATFORM=xcb

# The shipped executable, copied to a folder of its own, keeps its settings
# beside itself: there is the settings file of a user with all ten windows
# placed and a recent file.
cp "$build/bin/tarvenor-rules-editor" "$work/bin/"
cp samples/rules.txt "$work/rules.txt"
{
  printf '[Program]\r\nLastDir=%s/\r\n' "$work"
  printf '[Recent Rules]\r\nFile1=%s/rules.txt\r\n' "$work"
  for n in $(seq 10); do printf '[Window %d]\r\nTop=%d\r\nLeft=%d\r\n' "$n" $((40 + 10 * n)) $((60 + 10 * n)); done
} >"$work/bin/tarvenor-rules-editor.INI"

watch=$build/bin/bench_map_watch
bare() { "$watch" "$build/bin/bench_start_bare"; }
editor() { "$watch" "$work/bin/tarvenor-rules-editor"; }
# One warm-up run each: the first start also reads the libraries from disk.
bare >/dev/null
editor >/dev/null
for ((i = 0; i < pairs; i++)); do
  if ((i % 2 == 0)); then
    b=$(bare)
    e=$(editor)
  else
    e=$(editor)
    b=$(bare)
  fi
  echo "$b $e"
done >"$work/times"

b=$(cut -d' ' -f1 "$work/times" | median)
e=$(cut -d' ' -f2 "$work/times" | median)
pairRatio=$(awk '{ printf "%.4f\n", $2 / $1 }' "$work/times" | median)
echo "Xvfb, $pairs pairs, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median start to main window mapped: bare window ${b} ms, editor ${e} ms"
awk -v b="$b" -v e="$e" -v p="$pairRatio" \
  'BEGIN { printf "ratio of the medians %.2f; median of the paired ratios %.2f (goal: at most 1.3)\n", e / b, p }'
