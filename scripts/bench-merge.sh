#!/usr/bin/env bash
# Times `tarvenor-tool rules merge BASE OURS THEIRS OUT` as a whole process, the
# way git's merge driver runs it, on three sample-sized files, and prints the
# median elapsed and CPU time of each case. Medians, not the best run: the best
# run hides the spread a user meets.
#   scripts/bench-merge.sh [RUNS] [TOOL]   (default 31 runs, build/bin/tarvenor-tool)
# Cases: two mods that change different fields (the sample mod against one that
# changes every unit's hit points); the same mods where both change the hit
# points differently (54 conflicts); and an empty base, where every field of
# both files is a change.
set -euo pipefail

runs="${1:-31}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/bench-common.sh"
tool="${2:-$root/build/bin/tarvenor-tool}"
if [[ ! -x "$tool" ]]; then
  echo "bench-merge: build tarvenor-tool first (cmake --build build --target tarvenor-tool)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
sample="$root/samples/rules.txt"

# A JSON Patch that sets every unit's field FIELD to VALUE.
every_unit() {
  awk -v field="$1" -v value="$2" 'BEGIN {
    printf "["
    for (u = 0; u < 54; ++u) printf "%s{\"op\": \"replace\", \"path\": \"/units/%d/%s\", \"value\": %d}", (u ? ", " : ""), u, field, value
    printf "]\n"
  }'
}
every_unit hit 9 > "$work/hit9.json"
every_unit hit 8 > "$work/hit8.json"
"$tool" rules patch "$sample" "$root/samples/mod/stronger-bronze-age.json" "$work/mod.txt"
"$tool" rules patch "$work/mod.txt" "$work/hit8.json" "$work/mod-hit8.txt"
"$tool" rules patch "$sample" "$work/hit9.json" "$work/hit9.txt"

# bench NAME BASE OURS THEIRS: median elapsed and CPU (user + system)
# milliseconds of RUNS merges, from the shell's own clock.
bench() {
  local name=$1 base=$2 ours=$3 theirs=$4 status
  local TIMEFORMAT='%3R %3U %3S'
  : > "$work/times.txt"
  for ((i = 0; i < runs; ++i)); do
    status=0
    { time "$tool" rules merge "$base" "$ours" "$theirs" "$work/out.txt" 2>/dev/null || status=$?; } 2>> "$work/times.txt"
    if ((status > 1)); then
      echo "bench-merge: $name: the merge failed" >&2
      exit 1
    fi
  done
  printf "%-22s %10.1f ms %10.1f ms\n" "$name" \
    "$(awk '{ print $1 * 1000 }' "$work/times.txt" | median)" \
    "$(awk '{ print ($2 + $3) * 1000 }' "$work/times.txt" | median)"
}

echo "tarvenor-tool rules merge as a whole process, medians of $runs runs"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-22s %13s %13s\n" case elapsed cpu
bench "different fields" "$sample" "$work/mod.txt" "$work/hit9.txt"
bench "54 conflicts" "$sample" "$work/mod-hit8.txt" "$work/hit9.txt"
bench "every field changed" /dev/null "$work/mod.txt" "$work/hit9.txt"
