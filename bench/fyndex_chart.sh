#!/usr/bin/env bash
# Draws the figures that bench/fyndex_bench.sh prints as a bar chart: MB/s of fyndex and of
# grep -F for each pattern set. Reads the benchmark's output from a file, or runs it.
#
# Usage: bench/fyndex_chart.sh [figures.txt] [chart.png]
#   figures.txt  saved output of bench/fyndex_bench.sh (default: run it now, 100 MB corpus)
#   chart.png    the picture to write (default: bench/fyndex_bench.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
figures=${1:-}
chart=${2:-$root/bench/fyndex_bench.png}
command -v gnuplot >/dev/null || { echo "gnuplot is not installed (scripts/setup installs it)" >&2; exit 2; }

work=$(mktemp -d /tmp/fyndex-chart-XXXXXX)
trap 'rm -rf "$work"' EXIT
if [[ -z $figures ]]; then
  figures=$work/figures.txt
  "$root/bench/fyndex_bench.sh" | tee "$figures"
fi

# The rows of the table: set name, fyndex MB/s, grep -F MB/s (the header and the corpus line
# have no numbers in those columns).
awk '$2 ~ /^[0-9.]+$/ && $3 ~ /^[0-9.]+$/ { print $1, $2, $3 }' "$figures" > "$work/rows.dat"
if [[ ! -s $work/rows.dat ]]; then
  echo "no figures found in $figures" >&2
  exit 1
fi
sets=$(wc -l < "$work/rows.dat")
corpus=$(awk 'NR == 1 && /bytes$/ { printf "%.0f MB corpus", $2 / 1048576 }' "$figures")

gnuplot <<PLOT
set terminal pngcairo size 900,480 font "sans,11"
set output "$chart"
set title "fyndex and grep -F, best of three runs${corpus:+ (${corpus})}"
set ylabel "MB/s (higher is faster)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set yrange [0:*]
set offsets 0, 0, graph 0.12, 0
set xrange [-0.6:${sets} - 0.4]
set grid ytics
set key top right
# Two bars per set with a gap of one bar: they stand at the set's place -1/6 and +1/6.
plot "$work/rows.dat" using 2:xtic(1) title "fyndex" linecolor rgb "#2b6cb0", \
     "" using 3 title "grep -F" linecolor rgb "#a0aec0", \
     "" using (\$0 - 1./6):2:(sprintf("%d", \$2)) with labels offset 0,0.7 notitle, \
     "" using (\$0 + 1./6):3:(sprintf("%d", \$3)) with labels offset 0,0.7 notitle
PLOT
echo "chart written to $chart"
