#!/usr/bin/env bash
# Runs a rules fuzzer for the given number of seconds (default 60).
#   scripts/fuzz-rules.sh SECONDS          the reader (read_rules_fuzzer)
#   scripts/fuzz-rules.sh SECONDS json     rules from-json and patch (rules_json_fuzzer)
# Builds the fuzzer with clang in build-fuzz/, starts from the seed corpus in
# fuzz/rules/corpus/ (json: fuzz/rules/json-corpus/) and keeps the inputs it
# finds in fuzz/corpus-work/rules/ (json: rules-json/, outside git). An input
# that makes it fail is written to fuzz/corpus-work/rules-artifacts/ (json:
# rules-json-artifacts/); copy a reader failure into tests/data/rules/ so the
# regression test replays it. Exits non-zero when the fuzzer found a failure.
set -euo pipefail

seconds="${1:-60}"
kind="${2:-reader}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || ((seconds < 1)) || ! [[ "$kind" =~ ^(reader|json)$ ]]; then
  echo "usage: $0 SECONDS [json]" >&2
  exit 2
fi

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build-fuzz"
# On a busy machine under nice an ordinary input can wait over a minute for a
# processor (seen with both targets), so a hang counts only after five minutes.
if [[ "$kind" == json ]]; then
  target=rules_json_fuzzer seeds="$root/fuzz/rules/json-corpus" dict="$root/fuzz/rules/json.dict" name=rules-json
  timeout=300
else
  target=read_rules_fuzzer seeds="$root/fuzz/rules/corpus" dict="$root/fuzz/rules/rules.dict" name=rules
  timeout=300
fi
work="$root/fuzz/corpus-work/$name"
artifacts="$root/fuzz/corpus-work/$name-artifacts"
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
nice -n 19 cmake --build "$build" --target "$target" -j2

# The work corpus comes first: libFuzzer writes new inputs into the first folder.
set +e
nice -n 19 "$build/bin/$target" \
  "$work" "$seeds" \
  -dict="$dict" \
  -max_total_time="$seconds" \
  -timeout="$timeout" -rss_limit_mb=2048 \
  -print_final_stats=1 \
  -artifact_prefix="$artifacts/"
status=$?
set -e

if ((status != 0)); then
  echo "fuzz-rules: the fuzzer found a failure (exit $status); see $artifacts/" >&2
  exit 1
fi
echo "fuzz-rules: no failure in $seconds seconds"
