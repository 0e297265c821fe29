#!/usr/bin/env bash
# What each piece of the GIF codec's speed machinery is worth: the shipped
# build (RelWithDebInfo, as ./run.sh and the package build it) against one
# build without each piece, on
#   - `tarvenor-tool gif resave` of the four 2048 x 2048 benchmark pictures as
#     whole processes, in pairs whose order alternates (median of the pairs'
#     ratios of elapsed time, without / with; above 1 means the piece helps),
#   - the peak memory of `gif resave samples/units.gif` (maximum resident set),
#   - the in-memory decode and encode against giflib (bench_gif's ratios).
# glibc's own huge pages for malloc are measured by running the build without
# huge blocks with GLIBC_TUNABLES=glibc.malloc.hugetlb=1. (Pieces measured
# this way and removed since: the cache of blocks given back, prefaulting,
# the two-thread resave, the x86-64-v3 copies and early writeback; see
# docs/gif.md.)
#
#   scripts/bench-gif-pieces.sh [PAIRS] [PIECE...]   default 21 pairs, every piece
#
# Run it on a quiet machine: each figure compares two builds run in turns.
set -euo pipefail
cd "$(dirname "$0")/.."
pairs=${1:-21}
shift || true
pieces=("$@")
((${#pieces[@]})) || pieces=(HUGE_BLOCKS TABLE_HUGE_PAGES MALLOC_HUGETLB)
source scripts/bench-common.sh
build_variant() { # folder, pieces left out
  cmake -S . -B "build-pieces/$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRE_BENCH=ON -DTRE_GUI=OFF \
    -DTRE_BENCH_WITHOUT="$2" "${launcher[@]}" >/dev/null
  cmake --build "build-pieces/$1" --target tarvenor-tool bench_gif >/dev/null
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build_variant shipped ""
build-pieces/shipped/bin/bench_gif "$work" >/dev/null

peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
# The in-memory ratios against giflib of one build: "decode encode" for the
# 256-colour noise and the icon sheet.
in_memory() {
  env "$@" | awk '$1 == "noise256" || $1 == "icons" { printf "%s %s ", $6, $10 }'
}

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
printf "%-16s | %-31s | %-15s | %s\n" "without" "resave: without / with (median)" "units.gif peak" \
  "in memory against giflib, with -> without: noise256 dec, enc; icons dec, enc"
printf "%-16s | %7s %7s %7s %7s | %6s %6s |\n" "" noise256 noise16 gradient flat with without
for piece in "${pieces[@]}"; do
  with=(env)
  without=(env)
  case "$piece" in
    MALLOC_HUGETLB) build_variant without-HUGE_BLOCKS HUGE_BLOCKS; folder=without-HUGE_BLOCKS
                    without=(env GLIBC_TUNABLES=glibc.malloc.hugetlb=1) ;;
    *) build_variant "without-$piece" "$piece"; folder="without-$piece" ;;
  esac
  ours=build-pieces/shipped/bin/tarvenor-tool
  theirs=build-pieces/$folder/bin/tarvenor-tool
  # MALLOC_HUGETLB compares the build without huge blocks with and without glibc's huge pages.
  [[ $piece == MALLOC_HUGETLB ]] && ours=$theirs && with=(env)
  row=""
  for name in noise256 noise16 gradient flat; do
    in=$work/$name.gif
    : >"$work/ratios"
    for ((i = 0; i < pairs; i++)); do
      if ((i % 2 == 0)); then
        a=$(wall "${with[@]}" "$ours" gif resave "$in" "$work/a.gif"); b=$(wall "${without[@]}" "$theirs" gif resave "$in" "$work/b.gif")
      else
        b=$(wall "${without[@]}" "$theirs" gif resave "$in" "$work/b.gif"); a=$(wall "${with[@]}" "$ours" gif resave "$in" "$work/a.gif")
      fi
      echo "$b $a" | awk '{ print $1 / $2 }' >>"$work/ratios"
    done
    cmp -s "$work/a.gif" "$work/b.gif" || { echo "bench-gif-pieces: $piece changes the bytes of $name" >&2; exit 1; }
    row+=$(printf "%7.2f " "$(median <"$work/ratios")")
  done
  : >"$work/pa" >"$work/pb"
  for ((i = 0; i < 5; i++)); do
    peak_kb "${with[@]}" "$ours" gif resave samples/units.gif "$work/u.gif" >>"$work/pa"
    peak_kb "${without[@]}" "$theirs" gif resave samples/units.gif "$work/u.gif" >>"$work/pb"
  done
  memory_with=$(in_memory "${with[@]}" "${ours%/tarvenor-tool}/bench_gif")
  memory_without=$(in_memory "${without[@]}" "${theirs%/tarvenor-tool}/bench_gif")
  printf "%-16s | %s| %5.1fM %5.1fM | %s-> %s\n" "$piece" "$row" "$(median <"$work/pa" | awk '{ print $1 / 1024 }')" \
    "$(median <"$work/pb" | awk '{ print $1 / 1024 }')" "$memory_with" "$memory_without"
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
