#!/bin/sh
# plot_summary.sh SUMMARY.txt OUT.png [WIDTHxHEIGHT]: draws the seven
# averages of a lapstat summary (its standard output, saved) as bars with
# their deviations as error bars, into a PNG of 800x480 pixels or the size
# given. Needs gnuplot (Debian: gnuplot-nox). A test without values (NaN)
# or with an infinite average gets no bar.
set -u
me=plot_summary.sh
[ $# -ge 2 ] || { echo "usage: $me SUMMARY.txt OUT.png [WIDTHxHEIGHT]" >&2; exit 2; }
summary=$1 out=$2 size=${3:-800x480}
[ -f "$summary" ] && [ -r "$summary" ] || { echo "$me: cannot read $summary" >&2; exit 1; }
[ -s "$summary" ] || { echo "$me: $summary is empty" >&2; exit 1; }
case $size in
  *[!0-9x]* | *x*x*) ok= ;;
  [1-9]*x[1-9]*) ok=1 ;;
  *) ok= ;;
esac
[ -n "$ok" ] || { echo "$me: size $size is not WIDTHxHEIGHT" >&2; exit 1; }
command -v gnuplot >/dev/null ||
  { echo "$me: gnuplot is not installed (Debian: apt-get install gnuplot-nox)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/plot_summary.XXXXXX") || exit 1
trap 'rm -rf "$tmp"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The gnuplot program, with the summary's numbers as a data block of
# "name average deviation" lines, in the report's order.
awk -v size="$size" '
  / avg: / { avg[++a] = $NF }
  / stddev:+ / { sd[++s] = $NF; name[s] = $1 }
  END {
    if (a != 7 || s != 7) exit 1
    split(size, wh, "x")
    print "$summary << EOD"
    for (i = 1; i <= 7; i++)
      if (avg[i] ~ /^[0-9.]+$/ && sd[i] ~ /^[0-9.]+$/) print name[i], avg[i], sd[i]
      else print name[i], "?", "?"
    print "EOD"
    print "set datafile missing \"?\""
    printf "set terminal pngcairo noenhanced size %d,%d\n", wh[1], wh[2]
    print "set output ARG1"
    print "set title ARG2"
    print "set ylabel \"cycles (average over the runs)\""
    print "set style fill solid 0.5 border -1"
    print "set boxwidth 0.6"
    print "set xrange [-0.6:6.6]"
    print "set yrange [0:*]"
    print "set xtics rotate by -30"
    print "set grid ytics"
    print "plot $summary using 0:2:3:xtic(1) with boxerrorbars notitle"
  }' "$summary" >"$tmp/plot.gp" ||
  { echo "$me: $summary is not a lapstat summary (seven avg and seven stddev lines)" >&2; exit 1; }
gnuplot -c "$tmp/plot.gp" "$out" "$summary" 2>"$tmp/gnuplot.log" ||
  { echo "$me: gnuplot failed: $(cat "$tmp/gnuplot.log")" >&2; exit 1; }
