#!/usr/bin/env bash
# Draws the speed table that bench/fyndex_bench.sh prints as a bar chart: MB/s of fyndex and of
# each peer it was measured against, one group of bars per pattern set.
#
# Usage: bench/fyndex_chart.sh [figures.txt] [chart.png]
#   figures.txt  saved output of bench/fyndex_bench.sh (default: run it now, with its defaults)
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

# The speed table: its header line begins with "set" and names the programs, up to the first
# column that is not a program (a ratio such as "fyndex/grep"); each row holds the set's name and
# one MB/s figure per program, then the time ratios; the one headed "fyndex/rg" (when there is
# one) is written under the set's name. The table ends at the first empty line.
awk -v names_file="$work/names.txt" '
  !table && $1 == "set" {
    table = 1
    for (i = 2; i <= NF && $i ~ /^[A-Za-z][A-Za-z0-9_.+]*$/ && $i != "ratio"; i++) {
      programs++
      printf "%s%s", (programs > 1 ? " " : ""), $i > names_file
    }
    print "" > names_file
    for (i = 2; i <= NF; i++) if ($i == "fyndex/rg") to_rg = i
    next
  }
  table && NF == 0 { exit }
  table && $2 ~ /^[0-9.]+$/ {
    line = $1
    for (i = 2; i <= programs + 1; i++) line = line " " $i
    print line " " (to_rg ? $to_rg : "-")
  }' "$figures" > "$work/rows.dat"
if [[ ! -s $work/rows.dat ]]; then
  echo "no speed table found in $figures" >&2
  exit 1
fi
names=$(cat "$work/names.txt")
programs=$(wc -w <<<"$names")
sets=$(wc -l < "$work/rows.dat")
# The first line tells the corpus size and how the figures were taken.
about=$(awk 'NR == 1 && match($0, /: [0-9]+ bytes/) {
  size = substr($0, RSTART + 2, RLENGTH - 8) / 1048576
  rest = substr($0, RSTART + RLENGTH); sub(/^, */, "", rest)
  printf "%.0f MB corpus%s%s", size, (rest != "" ? ", " : ""), rest }' "$figures")

gnuplot <<PLOT
set terminal pngcairo size 960,500 font "sans,11"
set output "$chart"
set title "fyndex -f against its peers, MB/s per pattern set${about:+\\n{/*0.85 ${about}}}"
set ylabel "MB/s (higher is faster)"
set style data histograms
set style histogram clustered gap 1
set style fill solid 0.85 border -1
set boxwidth 0.9
set yrange [0:*]
set offsets 0, 0, graph 0.12, 0
set xrange [-0.6:${sets} - 0.4]
set grid ytics
set bmargin 4
set key top left
names = "${names}"
k = ${programs}
colours = "#2b6cb0 #a0aec0 #718096 #4a5568"
# With k bars and a gap of one bar, bar j of a set stands at the set's place + (j - (k-1)/2)/(k+1).
# Under each set: fyndex's time as a share of ripgrep's, where the table gives it.
label(name, to_rg) = to_rg eq "-" ? name : sprintf("%s\n{/*0.85 fyndex/rg %s}", name, to_rg)
plot for [j=1:k] "$work/rows.dat" using j+1:xtic(label(strcol(1), strcol(k+2))) title word(names, j) linecolor rgb word(colours, j), \
     for [j=1:k] "" using (\$0 + (j - 1 - (k - 1) / 2.) / (k + 1)):j+1:(sprintf("%d", column(j+1))) \
       with labels offset 0,0.7 font ",9" notitle
PLOT
echo "chart written to $chart"
