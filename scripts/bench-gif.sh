#!/usr/bin/env bash
# Builds and runs the GIF benchmark (our codec against giflib, in memory), then
# times `tarvenor-tool gif resave` against giflib's `giftool` copying the same
# 2048 x 2048 files, as whole processes.
# The build is the shipped one (RelWithDebInfo, as ./run.sh and the package).
# Usage: scripts/bench-gif.sh [PAIRS]   (default 21 pairs of runs per picture)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/bench-common.sh
pairs=${1:-21}
build=build-bench-gif
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRE_BENCH=ON -DTRE_GUI=OFF >/dev/null
cmake --build "$build" --target bench_gif tarvenor-tool

images=$(mktemp -d)
trap 'rm -rf "$images"' EXIT
"$build/bin/bench_gif" "$images"

echo
echo "whole process: tarvenor-tool gif resave IN OUT against giftool <IN >OUT, $pairs pairs of runs per picture"
echo "Each pair runs both sides one after the other, the side that goes first taking turns, so that a slow"
echo "spell of a shared machine falls on both. The output files stay in place between runs, as they would"
echo "for a user saving again. Figures are medians (not the best run): of each side's times, and of the"
echo "ratios of the pairs. Elapsed time includes our save's sync to disk and rename; CPU time (from perf stat,"
echo "when it is available) is measured in pairs of its own."
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-10s %12s %12s %6s | %12s %12s %6s\n" image "cpu resave" "cpu giftool" ratio "wall resave" "wall giftool" ratio
stats=$images/perf-stat.txt
have_perf=false
if command -v perf >/dev/null && perf stat -x, -e task-clock true >/dev/null 2>&1; then have_perf=true; fi
# CPU time in ms (task-clock) of one run: cpu IN OUT COMMAND..., where COMMAND
# reads IN on standard input and writes OUT on standard output when its own
# arguments do not name them.
cpu() {
  local in=$1 out=$2
  shift 2
  perf stat -x, -o "$stats" -e task-clock "$@" <"$in" >"$out"
  grep task-clock "$stats" | cut -d, -f1
}
giftool_copy() { giftool <"$1" >"$2"; }
for name in noise256 noise16 gradient flat; do
  in="$images/$name.gif"
  ours=$images/out-ours.gif theirs=$images/out-giftool.gif
  "$build/bin/tarvenor-tool" gif resave "$in" "$ours"
  giftool <"$in" >"$theirs"
  : >"$images/oc" >"$images/gc" >"$images/ow" >"$images/gw" >"$images/rc" >"$images/rw"
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      ow=$(wall "$build/bin/tarvenor-tool" gif resave "$in" "$ours"); gw=$(wall giftool_copy "$in" "$theirs")
    else
      gw=$(wall giftool_copy "$in" "$theirs"); ow=$(wall "$build/bin/tarvenor-tool" gif resave "$in" "$ours")
    fi
    echo "$ow" >>"$images/ow"; echo "$gw" >>"$images/gw"; echo "$ow $gw" | awk '{ print $1 / $2 }' >>"$images/rw"
    if $have_perf; then
      if ((i % 2 == 0)); then
        oc=$(cpu /dev/null /dev/null "$build/bin/tarvenor-tool" gif resave "$in" "$ours"); gc=$(cpu "$in" "$theirs" giftool)
      else
        gc=$(cpu "$in" "$theirs" giftool); oc=$(cpu /dev/null /dev/null "$build/bin/tarvenor-tool" gif resave "$in" "$ours")
      fi
      echo "$oc" >>"$images/oc"; echo "$gc" >>"$images/gc"; echo "$oc $gc" | awk '{ print $1 / $2 }' >>"$images/rc"
    fi
  done
  oc=0 gc=1 rc=0
  if $have_perf; then oc=$(median <"$images/oc") gc=$(median <"$images/gc") rc=$(median <"$images/rc"); fi
  ow=$(median <"$images/ow") gw=$(median <"$images/gw") rw=$(median <"$images/rw")
  awk -v n="$name" -v oc="$oc" -v gc="$gc" -v rc="$rc" -v ow="$ow" -v gw="$gw" -v rw="$rw" \
    'BEGIN { printf "%-10s %10.1fms %10.1fms %6.2f | %10.1fms %10.1fms %6.2f\n", n, oc, gc, rc, ow / 1000, gw / 1000, rw }'
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
