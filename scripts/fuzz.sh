#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan and UBSan) in build-fuzz/ and
# runs one of them for a number of inputs, the measure of a fuzz run that does
# not depend on how busy the machine is.
#
#   scripts/fuzz.sh TARGET [INPUTS]      default 1000000 inputs
#   scripts/fuzz.sh TARGET --seconds S   for S seconds instead
#
# TARGET is one of:
#   rules          the rules reader: read, write, read back, write again must agree
#   rules-json     rules from-json and patch: refuse with the tool's errors or write what reads back
#   gif-load       the GIF reader: any input loads or fails with the codec's exception
#   gif-roundtrip  load, save, reload: the same pixels
#   icons          PNG icons read and put onto sheets (tables with room and full)
#
# Each target starts from its seeds and keeps the inputs it finds in
# fuzz/corpus-work/TARGET/ (outside git), so the next run starts where the
# last one stopped. An input that makes it fail is written to
# fuzz/corpus-work/TARGET-artifacts/; the script then exits 1. The last lines
# of libFuzzer's output give the inputs executed (stat::number_of_executed_units).
set -euo pipefail

usage() {
  echo "usage: $0 rules|rules-json|gif-load|gif-roundtrip|icons [INPUTS | --seconds S]" >&2
  exit 2
}
(($# >= 1 && $# <= 3)) || usage
name=$1
limit=(-runs=1000000)
if (($# == 2)) && [[ "$2" =~ ^[0-9]+$ ]]; then
  limit=(-runs="$2")
elif (($# == 3)) && [[ "$2" == --seconds && "$3" =~ ^[0-9]+$ ]]; then
  limit=(-max_total_time="$3")
elif (($# != 1)); then
  usage
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
# The timeout only catches hangs: an ordinary input runs in well under a second.
case "$name" in
  rules) target=read_rules_fuzzer seeds=("$root/fuzz/rules/corpus") options=(-dict="$root/fuzz/rules/rules.dict" -max_len=8192) ;;
  rules-json) target=rules_json_fuzzer seeds=("$root/fuzz/rules/json-corpus") options=(-dict="$root/fuzz/rules/json.dict" -max_len=8192) ;;
  gif-load | gif-roundtrip)
    target=fuzz_${name//-/_} seeds=("$root/tests/data/gif")
    options=(-dict="$root/fuzz/gif/gif.dict" -max_len=16384)
    ;;
  icons) target=fuzz_icon_import seeds=("$root/fuzz/icons/seeds" "$root/tests/data/icons") options=(-max_len=16384) ;;
  *) usage ;;
esac

if ! command -v clang++ >/dev/null; then
  echo "fuzz: clang++ is missing; run scripts/install-deps.sh --extra" >&2
  exit 2
fi
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
# Configuring again is cheap and puts the fuzz options back if the folder was set up otherwise.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRE_FUZZ=ON -DTRE_GUI=OFF "${launcher[@]}" >/dev/null
cmake --build "$build" --target "$target" >/dev/null

work="$root/fuzz/corpus-work/$name"
artifacts="$root/fuzz/corpus-work/$name-artifacts"
mkdir -p "$work" "$artifacts"
existing_seeds=()
for folder in "${seeds[@]}"; do
  [[ -d "$folder" ]] && existing_seeds+=("$folder")
done

echo "fuzz: $target, load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
# The work corpus comes first: libFuzzer writes new inputs into the first folder.
set +e
"$build/bin/$target" "$work" "${existing_seeds[@]}" "${options[@]}" "${limit[@]}" \
  -timeout=60 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/" 2>&1 |
  grep -v '^#[0-9]*\s*\(NEW\|REDUCE\|pulse\)'
status=${PIPESTATUS[0]}
set -e
echo "fuzz: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
if ((status == 72)); then
  # libFuzzer's exit status after Ctrl+C or SIGINT: the inputs run so far are in its last lines.
  echo "fuzz: $target was interrupted" >&2
  exit 1
elif ((status != 0)); then
  echo "fuzz: $target found a failure (exit $status); see $artifacts/" >&2
  exit 1
fi
echo "fuzz: $target: no failure"
