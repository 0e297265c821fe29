#!/usr/bin/env bash
# Runs the rules reader fuzzer for the given number of seconds (default 60).
#   scripts/fuzz-rules.sh SECONDS
# Builds the fuzzer with clang in build-fuzz/, starts from the seed corpus in
# fuzz/rules/corpus/ and keeps the inputs it finds in fuzz/corpus-work/rules/
# (outside git). An input that makes it fail is written to
# fuzz/corpus-work/rules-artifacts/; copy it into tests/data/rules/ so the
# regression test replays it. Exits non-zero when the fuzzer found a failure.
set -euo pipefail

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: $0 SECONDS" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
work="$root/fuzz/corpus-work/rules"
artifacts="$root/fuzz/corpus-work/rules-artifacts"
mkdir -p "$work" "$artifacts"

if ! command -v clang++ >/dev/null; then
  echo "fuzz-rules: clang++ is missing; run scripts/install-deps.sh --extra" >&2
  exit 2
fi
generator=()
if [[ ! -f "$build/CMakeCache.txt" ]] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
# Configuring again is cheap and puts the fuzz options back if the folder was set up otherwise.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" "${generator[@]}" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRE_FUZZ=ON -DTRE_GUI=OFF >/dev/null
nice -n 19 cmake --build "$build" --target read_rules_fuzzer -j2

# The work corpus comes first: libFuzzer writes new inputs into the first folder.
# The timeout is generous: under nice -n 19 on a busy shared machine an ordinary
# input of a tenth of a second's work has waited over a minute for a processor;
# a real hang still stops the run.
set +e
nice -n 19 "$build/bin/read_rules_fuzzer" \
  "$work" "$root/fuzz/rules/corpus" \
  -dict="$root/fuzz/rules/rules.dict" \
  -max_total_time="$seconds" \
  -timeout=300 -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/"
status=$?
set -e

if ((status != 0)); then
  echo "fuzz-rules: the fuzzer found a failure (exit $status); see $artifacts/" >&2
  exit 1
fi
echo "fuzz-rules: no failure in $seconds seconds"
