#!/bin/sh
# plot_compare.sh [--log] BEFORE.out AFTER.out OUT.png [WIDTHxHEIGHT]: draws
# what lapstat-compare compares in two Kyber benchmark job outputs: for each
# test, before and after side by side, every run's value as a point (in run
# order from left to right), the median as a square with its
# distribution-free 95 % interval as a whisker; into a PNG of 800x480 pixels
# or the size given, on a log axis with --log. Needs lapstat-compare on PATH
# and gnuplot (Debian: gnuplot-nox). The picture is drawn beside OUT.png and
# then takes its place: a failure leaves an OUT.png that was there as it was.
set -u
me=plot_compare.sh
usage="usage: $me [--log] BEFORE.out AFTER.out OUT.png [WIDTHxHEIGHT]"
scale=linear
[ "${1:-}" = --log ] && { scale=log; shift; }
[ $# -eq 3 ] || [ $# -eq 4 ] || { echo "$usage" >&2; exit 2; }
before=$1 after=$2 out=$3 size=${4:-800x480}
for job in "$before" "$after"; do
  [ "$out" != "$job" ] && ! [ "$out" -ef "$job" ] || { echo "$me: $out is the job output $job" >&2; exit 1; }
done
printf '%s\n' "$size" | grep -Eqx '[1-9][0-9]*x[1-9][0-9]*' ||
  { echo "$me: size $size is not WIDTHxHEIGHT" >&2; exit 1; }
command -v lapstat-compare >/dev/null || { echo "$me: lapstat-compare is not on PATH" >&2; exit 1; }
command -v gnuplot >/dev/null ||
  { echo "$me: gnuplot is not installed (Debian: apt-get install gnuplot-nox)" >&2; exit 1; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/plot_compare.XXXXXX") || exit 1
part=
trap 'rm -rf "$tmp" ${part:+"$part"}' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# lapstat-compare reads the files twice: standard input ("-") is kept for it.
input=/dev/null
if [ "$before" = - ] || [ "$after" = - ]; then
  input=$tmp/stdin.out
  cat >"$input" || exit 1
fi
# The medians and intervals (its warnings go to the user), then the values:
# those of BEFORE first, as many rows as its counts in the table.
lapstat-compare --format tsv "$before" "$after" <"$input" >"$tmp/table.tsv" &&
  lapstat-compare --values "$before" "$after" <"$input" >"$tmp/values.tsv" 2>/dev/null ||
  { echo "$me: lapstat-compare could not compare $before and $after" >&2; exit 1; }

# The gnuplot program, with data blocks of "x value" per side for the points
# and "x median low high" for the medians; a median without an interval
# gets a whisker of no length.
awk -F '\t' -v size="$size" -v scale="$scale" '
  function centre(s, t) { return t - 1 + (s == 1 ? -0.2 : 0.2) }
  # To the side and test of the next value: past those whose values are all in.
  function advance() { while (s <= 2 && k == n[s, t]) { k = 0; if (++t > tests) { t = 1; s++ } } }
  NR == FNR && FNR == 1 {
    for (c = 1; c <= NF; c++) column[$c] = c
    split("before_n before_median before_ci_low before_ci_high after_n after_median after_ci_low after_ci_high", need, " ")
    for (c in need) if (!(need[c] in column)) bad = 1
    next
  }
  NR == FNR && $1 == "geomean" { next }
  NR == FNR {
    name[++tests] = $1
    for (s = 1; s <= 2; s++) {
      side = s == 1 ? "before_" : "after_"
      n[s, tests] = $column[side "n"]
      median[s, tests] = $column[side "median"]
      low[s, tests] = $column[side "ci_low"]; high[s, tests] = $column[side "ci_high"]
    }
    next
  }
  FNR == 1 { if ($0 != "file\ttest\trun\tvalue") bad = 1; s = 1; t = 1; k = 0; next }
  {
    advance()
    if (s > 2 || $2 != name[t]) { bad = 1; exit }
    k++
    spread = n[s, t] > 1 ? ((k - 1) / (n[s, t] - 1) - 0.5) * 0.24 : 0
    points[s] = points[s] sprintf("%g %s\n", centre(s, t) + spread, $4)
    if (scale != "log" || $4 > 0) drawable++
  }
  END {
    advance()
    if (bad || tests == 0 || s != 3) exit 1
    split(size, wh, "x")
    for (s = 1; s <= 2; s++) {
      printf "$points%d << EOD\n%sEOD\n$medians%d << EOD\n", s, points[s], s
      for (t = 1; t <= tests; t++)
        # A test without values on both sides gets one label, at its middle:
        # two would overlap.
        if (n[s, t] == 0) {
          if (s == 1 || n[1, t] != 0)
            labels = labels sprintf("set label \"no values\" at first %g, graph 0.04 center font \",9\"\n", n[3 - s, t] == 0 ? t - 1 : centre(s, t))
        } else if (low[s, t] ~ /^[-0-9.e+]+$/) print centre(s, t), median[s, t], low[s, t], high[s, t]
        else print centre(s, t), median[s, t], median[s, t], median[s, t]
      print "EOD"
    }
    printf "%s", labels
    printf "set terminal pngcairo noenhanced size %d,%d\n", wh[1], wh[2]
    print "set output ARG1"
    print "set title sprintf(\"%s (before) and %s (after)\", ARG2, ARG3)"
    print "set ylabel \"cycles/ticks\""
    if (scale == "log") print "set logscale y"
    # Without a point to draw gnuplot finds no range of its own.
    if (!drawable) print "set yrange [" (scale == "log" ? "1:10" : "0:1") "]"
    print "set key bmargin left vertical Left reverse"
    print "set xrange [-0.6:" tests - 0.4 "]"
    for (t = 1; t <= tests; t++) xtics = xtics sprintf("%s\"%s\" %d", t > 1 ? ", " : "", name[t], t - 1)
    print "set xtics (" xtics ") rotate by -30"
    print "set grid ytics mytics"
    print "plot $points1 using 1:2 with points pt 7 ps 0.6 lc \"#77aadd\" title \"before: a point a run, in run order\", \\"
    print "  $points2 using 1:2 with points pt 7 ps 0.6 lc \"#ee8866\" title \"after: a point a run, in run order\", \\"
    print "  $medians1 using 1:2:3:4 with yerrorbars pt 5 ps 1.2 lw 2 lc \"#114477\" title " \
      "\"median (square) and its 95 % interval (whisker)\", \\"
    print "  keyentry with points pt 0 lc \"white\" title \"(the interval: distribution-free, from order statistics)\", \\"
    print "  $medians2 using 1:2:3:4 with yerrorbars pt 5 ps 1.2 lw 2 lc \"#aa3311\" notitle"
  }' "$tmp/table.tsv" "$tmp/values.tsv" >"$tmp/plot.gp" ||
  { echo "$me: lapstat-compare's output is not what this script reads" >&2; exit 1; }
part=$(mktemp "$out.XXXXXX") || { echo "$me: cannot write beside $out" >&2; exit 1; }
gnuplot -c "$tmp/plot.gp" "$part" "$before" "$after" 2>"$tmp/gnuplot.log" && [ -s "$part" ] ||
  { echo "$me: gnuplot failed: $(cat "$tmp/gnuplot.log")" >&2; exit 1; }
chmod "$(printf '%o' $((0666 & ~$(umask))))" "$part" && mv -f "$part" "$out" ||
  { echo "$me: cannot put the picture in place of $out" >&2; exit 1; }
part=
