#!/usr/bin/env bash
# Measures fyndex against grep -F on a reproducible corpus and checks they find the same lines.
#
# Usage: bench/fyndex_bench.sh [fyndex binary] [corpus MB]   (defaults: build/plain, 100 MB)
# The corpus and pattern sets are cached in ${FYNDEX_BENCH_DIR:-/tmp/fyndex-bench}.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
fyndex=${1:-$root/build/plain/search/fyndex}
megabytes=${2:-100}
work=${FYNDEX_BENCH_DIR:-/tmp/fyndex-bench}
mkdir -p "$work"
corpus=$work/corpus-$megabytes.txt

if [[ ! -x $fyndex ]]; then
  echo "no fyndex binary at $fyndex (build first: scripts/build)" >&2
  exit 2
fi

# The corpus: manual pages (uncompressed) and C headers in name order, without NUL, CR and
# Ctrl-Z bytes (so text mode changes nothing and grep sees text), lines folded at 4000 bytes
# (longer lines fyndex reports in pieces), cut to the size asked.
if [[ ! -s $corpus ]]; then
  {
    find /usr/share/man -type f -name '*.gz' | sort | while read -r page; do gzip -dc "$page" 2>/dev/null || true; done
    find /usr/include -type f -name '*.h' | sort | while read -r header; do cat "$header"; done
  } | tr -d '\000\r\032' | fold -b -w 4000 | head -c $((megabytes * 1024 * 1024)) > "$corpus.part" || true
  mv "$corpus.part" "$corpus"
fi
bytes=$(stat -c %s "$corpus")

# Pattern sets from the corpus's own words, chosen deterministically.
words=$work/words-$megabytes.txt
if [[ ! -s $words ]]; then
  tr -cs 'A-Za-z_' '\n' < "$corpus" | awk 'length >= 5' | sort | uniq -c | sort -k1,1nr -k2 > "$words"
fi
awk 'NR == 1 { print $2 }' "$words" > "$work/frequent.pat"
awk '$1 == 3 && length($2) >= 8 { print $2; exit }' "$words" > "$work/rare.pat"
awk 'NR >= 200 && NR % 200 == 0 && NR <= 2000 { print $2 }' "$words" > "$work/words10.pat"
awk 'NR >= 200 && NR % 200 == 0 && NR <= 20000 { print $2 }' "$words" > "$work/words100.pat"
grep -E '^[A-Za-z][A-Za-z0-9 ,.]{60,}$' "$corpus" | awk 'NR == 500 { print substr($0, 1, 46) }' > "$work/long46.pat"

# Best of three runs, in seconds; output to a file (grep stops early when writing to /dev/null).
best_time() {
  local best=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    "$@" > "$work/out.txt" || true
    end=$(date +%s%N)
    local t=$((end - start))
    if [[ -z $best || $t -lt $best ]]; then best=$t; fi
  done
  echo "$best"
}

rate() { awk -v b="$bytes" -v ns="$1" 'BEGIN { printf "%8.0f", b / 1048576 / (ns / 1e9) }'; }

status=0
printf '%s: %d bytes\n' "$corpus" "$bytes"
printf '%-10s %8s %8s %6s  %s\n' "set" "fyndex" "grep -F" "ratio" "(MB/s; same lines?)"
for set in rare frequent words10 words100 long46; do
  pat=$work/$set.pat
  "$fyndex" -f "$pat" "$corpus" | tr -d '\r' > "$work/fyndex.txt" || true
  grep -a -F -f "$pat" "$corpus" > "$work/grep.txt" || true
  if [[ $(wc -l < "$pat") -eq 1 ]]; then
    # One pattern: the same lines in the same order.
    if cmp -s "$work/fyndex.txt" "$work/grep.txt"; then same=yes; else same=NO; status=1; fi
  else
    # Several: fyndex prints a line once per pattern it holds; compare the sets of lines.
    if cmp -s <(sort -u "$work/fyndex.txt") <(sort -u "$work/grep.txt"); then same=yes; else same=NO; status=1; fi
  fi
  f=$(best_time "$fyndex" -f "$pat" "$corpus")
  g=$(best_time grep -a -F -f "$pat" "$corpus")
  printf '%-10s %s %s %6.2f  %s (%d lines)\n' "$set" "$(rate "$f")" "$(rate "$g")" \
    "$(awk -v f="$f" -v g="$g" 'BEGIN { print g / f }')" "$same" "$(wc -l < "$work/grep.txt")"
done
exit $status
