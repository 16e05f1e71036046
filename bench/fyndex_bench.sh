#!/usr/bin/env bash
# Measures fyndex against grep -F and ripgrep -F on a reproducible corpus, after checking that
# it prints what it must.
#
# Usage: bench/fyndex_bench.sh [build directory] [corpus MB] [runs]
#   defaults: build/plain, 200 MB, 5 runs per program and set (the median is shown)
# Needs the build's search/fyndex and search/fyndex_reference. Installs ripgrep, hyperfine and
# valgrind from Debian when missing. The corpus and pattern sets are cached in
# ${FYNDEX_BENCH_DIR:-/tmp/fyndex-bench}. Set FYNDEX_BENCH_NO_CALLGRIND=1 to skip the
# instruction counts.
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/plain}
[[ -d $build ]] && build=$(cd "$build" && pwd)  # the runs below change directory
megabytes=${2:-200}
runs=${3:-5}
fyndex=$build/search/fyndex
reference=$build/search/fyndex_reference
work=${FYNDEX_BENCH_DIR:-/tmp/fyndex-bench}
mkdir -p "$work"
corpus=$work/corpus-$megabytes.txt

for program in "$fyndex" "$reference"; do
  if [[ ! -x $program ]]; then
    echo "no $program (build first: scripts/build)" >&2
    exit 2
  fi
done

missing=()
command -v rg > /dev/null || missing+=(ripgrep)
command -v hyperfine > /dev/null || missing+=(hyperfine)
command -v valgrind > /dev/null || missing+=(valgrind)
if ((${#missing[@]})); then
  echo "installing ${missing[*]}" >&2
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq > /dev/null &&
    "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" > /dev/null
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
slice=$work/slice-10.txt
head -c $((10 * 1024 * 1024)) "$corpus" > "$slice"

# Pattern sets from the corpus's own words, chosen deterministically.
words=$work/words-$megabytes.txt
if [[ ! -s $words ]]; then
  tr -cs 'A-Za-z_' '\n' < "$corpus" | awk 'length >= 5' | sort | uniq -c | sort -k1,1nr -k2 > "$words"
fi
awk '$1 == 3 && length($2) >= 8 { print $2; exit }' "$words" > "$work/rare.pat"
printf ' the \n' > "$work/frequent.pat"
awk 'NR >= 200 && NR % 200 == 0 && NR <= 2000 { print $2 }' "$words" > "$work/words10.pat"
awk 'NR >= 200 && NR % 200 == 0 && NR <= 20000 { print $2 }' "$words" > "$work/words100.pat"
grep -E '^[A-Za-z][A-Za-z0-9 ,.]{60,}$' "$corpus" | awk 'NR == 500 { print substr($0, 1, 46) }' > "$work/long46.pat"
sets=(rare frequent words10 words100 long46)

# Median wall time in seconds over $runs runs, output into a pipe.
median_time() {
  hyperfine --style none --output pipe --warmup 1 --runs "$runs" --ignore-failure \
    --export-json "$work/hf.json" "$1" > /dev/null 2>&1
  sed -n 's/.*"median": *\([0-9.e+-]*\).*/\1/p' "$work/hf.json" | head -1
}
rate() { awk -v b="$bytes" -v s="$1" 'BEGIN { printf "%7.0f", b / 1048576 / s }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%6.2f", a / b }'; }

status=0
printf '%s: %d bytes, median of %d runs, output to a pipe\n' "$corpus" "$bytes" "$runs"
printf '%-9s %7s %7s %7s  %-12s %-12s %s\n' set fyndex grep rg "fyndex/grep" "fyndex/rg" "checks (lines)"
printf '%-9s %7s %7s %7s  %-12s %-12s\n' "" MB/s MB/s MB/s "(time)" "(time)"
for set in "${sets[@]}"; do
  pat=$work/$set.pat
  "$fyndex" -f "$pat" "$corpus" | tr -d '\r' > "$work/fyndex.txt" || true
  "$reference" -f "$pat" "$corpus" | tr -d '\r' > "$work/reference.txt" || true
  grep -a -F -f "$pat" "$corpus" > "$work/grep.txt" || true
  # Exactly the step-by-step search's output (lines and their order).
  if cmp -s "$work/fyndex.txt" "$work/reference.txt"; then check="exact"; else check="NOT-EXACT"; status=1; fi
  if [[ $(wc -l < "$pat") -eq 1 ]]; then
    # One pattern: the same lines as grep -F, in the same order.
    if cmp -s "$work/fyndex.txt" "$work/grep.txt"; then check+=",=grep"; else check+=",NOT-grep"; status=1; fi
  else
    # Several: fyndex prints a line once per pattern it holds; the same set of lines as grep.
    if cmp -s <(sort -u "$work/fyndex.txt") <(sort -u "$work/grep.txt"); then check+=",=grep-set"; else check+=",NOT-grep-set"; status=1; fi
  fi
  f=$(median_time "'$fyndex' -f '$pat' '$corpus'")
  g=$(median_time "grep -a -F -f '$pat' '$corpus'")
  r=$(median_time "rg -a -F -f '$pat' '$corpus'")
  printf '%-9s %s %s %s  %-12s %-12s %s (%d)\n' "$set" "$(rate "$f")" "$(rate "$g")" "$(rate "$r")" \
    "$(ratio "$f" "$g")" "$(ratio "$f" "$r")" "$check" "$(wc -l < "$work/grep.txt")"
done

if [[ -z ${FYNDEX_BENCH_NO_CALLGRIND:-} ]]; then
  # Instructions per input byte on a 10 MB slice: stable on a noisy machine.
  instructions() {
    # (output into a file: grep stops at the first match when writing to /dev/null)
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 > "$work/callgrind.out" |
      sed -n 's/.*Collected : *\([0-9]*\).*/\1/p'
  }
  sbytes=$(stat -c %s "$slice")
  printf '\ninstructions per byte under callgrind, %s (%d bytes)\n' "$slice" "$sbytes"
  printf '%-9s %7s %7s %7s\n' set fyndex grep rg
  for set in "${sets[@]}"; do
    pat=$work/$set.pat
    per_byte() { awk -v n="$1" -v b="$sbytes" 'BEGIN { printf "%7.3f", n / b }'; }
    printf '%-9s %s %s %s\n' "$set" \
      "$(per_byte "$(instructions "$fyndex" -f "$pat" "$slice")")" \
      "$(per_byte "$(instructions grep -a -F -f "$pat" "$slice")")" \
      "$(per_byte "$(instructions rg -j1 -a -F -f "$pat" "$slice")")"
  done
fi
exit $status
