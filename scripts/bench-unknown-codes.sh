#!/usr/bin/env bash
# Times how long tarvenor-tool takes to read a rules file full of advance codes
# the game does not know (each must be kept and written back as read).
#   scripts/bench-unknown-codes.sh [SECTIONS]
# The file repeats the advance section SECTIONS times (default 560), 100
# advances of two distinct unknown codes each: 112,000 codes in about 2 MB.
set -euo pipefail

sections="${1:-560}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool="$root/build/bin/tarvenor-tool"
if [[ ! -x "$tool" ]]; then
  echo "bench-unknown-codes: build tarvenor-tool first (cmake --build build --target tarvenor-tool)" >&2
  exit 2
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
awk -v sections="$sections" 'BEGIN {
  for (s = 0; s < sections; ++s) {
    printf "@CIVILIZE\r\n"
    for (a = 0; a < 100; ++a) {
      n = s * 100 + a
      printf "Advance, 1, 0, Qa%d, Qb%d, 0, 0\r\n", n, n
    }
    printf ";\r\n"
  }
}' > "$work/unknown-codes.txt"

echo "$(wc -c < "$work/unknown-codes.txt") bytes, $((sections * 200)) unknown codes"
TIMEFORMAT='rules resave: %R s elapsed, %U s user'
time "$tool" rules resave "$work/unknown-codes.txt" "$work/out.txt"
