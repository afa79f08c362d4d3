#!/bin/sh
# plot_compare.sh [--log] BEFORE.out AFTER.out OUT.png [WIDTHxHEIGHT]: draws
# what lapstat-compare compares in two Kyber benchmark job outputs: for each
# test, before and after side by side, every run's value as a point (in run
# order from left to right), the median as a square with its
# distribution-free 95 % interval as a whisker, and on the right axis the
# change after/before in percent with its interval as a diamond, the verdict
# under it; into a PNG of 800x480 pixels or the size given. Values far above
# every interval (more than 1.5 times the highest, an interval counting for
# at most twice its median) are drawn at the axis edge with their count, so
# that the medians stay readable; --log draws a log axis instead, with every
# value. The axis is in the unit the job
# prints after its numbers (cycles/ticks for the benchmark); long file names
# in the title are wrapped. Needs lapstat-compare on PATH and gnuplot
# (Debian: gnuplot-nox). The picture is drawn beside OUT.png and then takes
# its place: a failure leaves an OUT.png that was there as it was.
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

# The unit: what the first value line of BEFORE holds after its number,
# letters, digits and a few signs alone so that it cannot break the program.
unit=$(awk '/average:/ { sub(/^.*average:[ \t]*[0-9.]*[ \t]*/, ""); gsub(/[^A-Za-z0-9\/_.%-]/, ""); print; exit }' \
  "$( [ "$before" = - ] && echo "$input" || echo "$before")" 2>/dev/null)
[ -n "$unit" ] || unit=value

# The gnuplot program, with data blocks of "x value" per side for the points,
# "x median low high" for the medians (a median without an interval gets a
# whisker of no length), "x edge" for the values above the axis and "x
# change low high" for the changes.
awk -F '\t' -v size="$size" -v scale="$scale" -v unit="$unit" '
  function centre(s, t) { return t - 1 + (s == 1 ? -0.2 : 0.2) }
  # To the side and test of the next value: past those whose values are all in.
  function advance() { while (s <= 2 && k == n[s, t]) { k = 0; if (++t > tests) { t = 1; s++ } } }
  NR == FNR && FNR == 1 {
    for (c = 1; c <= NF; c++) column[$c] = c
    split("before_n before_median before_ci_low before_ci_high after_n after_median after_ci_low after_ci_high verdict change change_low change_high", need, " ")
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
      # An interval of few values reaches their largest: at most twice the median counts.
      top = median[s, tests] * 2
      if (high[s, tests] ~ /^[-0-9.e+]+$/ && high[s, tests] + 0 < top) top = high[s, tests] + 0
      if (n[s, tests] > 0 && median[s, tests] ~ /^[-0-9.e+]+$/ && top > highest) highest = top
    }
    verdict[tests] = $column["verdict"]
    change[tests] = $column["change"]; changeLow[tests] = $column["change_low"]; changeHigh[tests] = $column["change_high"]
    next
  }
  FNR == 1 { if ($0 != "file\ttest\trun\tvalue") bad = 1; s = 1; t = 1; k = 0; next }
  {
    advance()
    if (s > 2 || $2 != name[t]) { bad = 1; exit }
    k++
    spread = n[s, t] > 1 ? ((k - 1) / (n[s, t] - 1) - 0.5) * 0.24 : 0
    value[s, t, k] = $4; x[s, t, k] = centre(s, t) + spread
    if (scale != "log" && highest > 0 && $4 > 1.5 * highest) above++
    if (scale != "log" || $4 > 0) drawable++
  }
  END {
    advance()
    if (bad || tests == 0 || s != 3) exit 1
    split(size, wh, "x")
    # The axis ends at 1.5 times the highest interval where values stand
    # above that: the values of each test and side above it are drawn at the edge.
    edge = above ? 1.5 * highest : 0
    for (s = 1; s <= 2; s++)
      for (t = 1; t <= tests; t++) {
        beyond = 0
        for (k = 1; k <= n[s, t]; k++)
          if (edge && value[s, t, k] > edge) { beyond++; edges = edges sprintf("%g %.17g\n", x[s, t, k], edge) }
          else points[s] = points[s] sprintf("%g %s\n", x[s, t, k], value[s, t, k])
        if (beyond)
          labels = labels sprintf("set label \"+%d\" at first %g, first %.17g offset 0,-0.8 center font \",8\"\n", beyond, centre(s, t), edge)
      }
    for (t = 1; t <= tests; t++) {
      if (change[t] ~ /^[-0-9.e+]+$/) {
        lo = changeLow[t] ~ /^[-0-9.e+]+$/ ? changeLow[t] : change[t]
        hi = changeHigh[t] ~ /^[-0-9.e+]+$/ ? changeHigh[t] : change[t]
        changes = changes sprintf("%d %.6g %.6g %.6g\n", t - 1, (change[t] - 1) * 100, (lo - 1) * 100, (hi - 1) * 100)
      }
      if (verdict[t] != "n/a")
        labels = labels sprintf("set label \"%s\" at first %d, graph 0.04 center font \",9\"\n", verdict[t], t - 1)
    }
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
    printf "$edges << EOD\n%sEOD\n$changes << EOD\n%sEOD\n", edges, changes
    printf "%s", labels
    printf "set terminal pngcairo noenhanced size %d,%d\n", wh[1], wh[2]
    print "set output ARG1"
    # Long file names are wrapped at about a character per 9 pixels.
    printf "wrap(s, n) = strlen(s) <= n ? s : s[1:n] . \"\\n\" . wrap(s[n + 1:], n)\n"
    perline = int(wh[1] / 9) < 20 ? 20 : int(wh[1] / 9)
    printf "set title wrap(sprintf(\"%%s (before) and %%s (after)\", ARG2, ARG3), %d)\n", perline
    printf "set ylabel \"%s\"\n", unit
    if (scale == "log") print "set logscale y"
    if (edge) printf "set yrange [*:%.17g]\n", edge
    if (changes != "") {
      print "set y2label \"change after/before, %\""
      print "set y2tics"
      print "set ytics nomirror"
    }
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
    printf "  $medians2 using 1:2:3:4 with yerrorbars pt 5 ps 1.2 lw 2 lc \"#aa3311\" notitle"
    if (edges != "") printf ", \\\n  $edges using 1:2 with points pt 9 ps 0.9 lc \"#555555\" title \"values above the axis: at its edge, with their count\""
    if (changes != "") printf ", \\\n  $changes using 1:2:3:4 axes x1y2 with yerrorbars pt 13 ps 1.3 lw 1.5 lc \"black\" title \"change after/before with its 95 %% interval (right axis), verdict below\""
    print ""
  }' "$tmp/table.tsv" "$tmp/values.tsv" >"$tmp/plot.gp" ||
  { echo "$me: lapstat-compare's output is not what this script reads" >&2; exit 1; }
part=$(mktemp "$out.XXXXXX") || { echo "$me: cannot write beside $out" >&2; exit 1; }
gnuplot -c "$tmp/plot.gp" "$part" "$before" "$after" 2>"$tmp/gnuplot.log" && [ -s "$part" ] ||
  { echo "$me: gnuplot failed: $(cat "$tmp/gnuplot.log")" >&2; exit 1; }
chmod "$(printf '%o' $((0666 & ~$(umask))))" "$part" && mv -f "$part" "$out" ||
  { echo "$me: cannot put the picture in place of $out" >&2; exit 1; }
part=
