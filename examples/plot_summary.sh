#!/bin/sh
# plot_summary.sh SUMMARY.txt OUT.png [WIDTHxHEIGHT]: draws the seven
# averages of a lapstat summary (its standard output, saved) as bars with
# their deviations as error bars, into a PNG of 800x480 pixels or the size
# given. Needs gnuplot (Debian: gnuplot-nox). A test without values (NaN)
# says so in place of a bar; one with an infinite average gets no bar. The
# picture is drawn beside OUT.png and then takes its place: a failure leaves
# an OUT.png that was there as it was.
set -u
me=plot_summary.sh
[ $# -ge 2 ] || { echo "usage: $me SUMMARY.txt OUT.png [WIDTHxHEIGHT]" >&2; exit 2; }
summary=$1 out=$2 size=${3:-800x480}
[ -f "$summary" ] && [ -r "$summary" ] || { echo "$me: cannot read $summary" >&2; exit 1; }
[ -s "$summary" ] || { echo "$me: $summary is empty" >&2; exit 1; }
[ "$out" != "$summary" ] && ! [ "$out" -ef "$summary" ] ||
  { echo "$me: $out is the summary itself" >&2; exit 1; }
printf '%s\n' "$size" | grep -Eqx '[1-9][0-9]*x[1-9][0-9]*' ||
  { echo "$me: size $size is not WIDTHxHEIGHT" >&2; exit 1; }
command -v gnuplot >/dev/null ||
  { echo "$me: gnuplot is not installed (Debian: apt-get install gnuplot-nox)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/plot_summary.XXXXXX") || exit 1
part=
trap 'rm -rf "$tmp" ${part:+"$part"}' EXIT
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
      if (avg[i] ~ /^[0-9.]+$/ && sd[i] ~ /^[0-9.]+$/) { print name[i], avg[i], sd[i]; bars++ }
      else print name[i], "?", "?"
    print "EOD"
    for (i = 1; i <= 7; i++)
      if (sd[i] == "NaN") printf "set label \"no values\" at first %d, graph 0.04 center\n", i - 1
    print "set datafile missing \"?\""
    printf "set terminal pngcairo noenhanced size %d,%d\n", wh[1], wh[2]
    print "set output ARG1"
    print "set title ARG2"
    print "set ylabel \"cycles/ticks\""
    print "set key bmargin left vertical Left reverse"
    print "set style fill solid 0.5 border -1"
    print "set boxwidth 0.6"
    print "set xrange [-0.6:6.6]"
    # Without a single bar gnuplot finds no range of its own.
    print "set yrange [0:" (bars ? "*" : "1") "]"
    # The names stand under their places even where no bar does.
    for (i = 1; i <= 7; i++) xtics = xtics sprintf("%s\"%s\" %d", i > 1 ? ", " : "", name[i], i - 1)
    print "set xtics (" xtics ") rotate by -30"
    print "set grid ytics"
    print "plot $summary using 0:2:3 with boxerrorbars title \"average over the runs\", " \
      "keyentry with yerrorbars lc \"black\" pt 0 title \"error bar: population standard deviation over the runs\""
  }' "$summary" >"$tmp/plot.gp" ||
  { echo "$me: $summary is not a lapstat summary (seven avg and seven stddev lines)" >&2; exit 1; }
part=$(mktemp "$out.XXXXXX") || { echo "$me: cannot write beside $out" >&2; exit 1; }
gnuplot -c "$tmp/plot.gp" "$part" "$summary" 2>"$tmp/gnuplot.log" && [ -s "$part" ] ||
  { echo "$me: gnuplot failed: $(cat "$tmp/gnuplot.log")" >&2; exit 1; }
chmod "$(printf '%o' $((0666 & ~$(umask))))" "$part" && mv -f "$part" "$out" ||
  { echo "$me: cannot put the picture in place of $out" >&2; exit 1; }
part=
