#!/usr/bin/env bash
# The picture of a comparison: a valid PNG of the size asked for whose
# points are, as gnuplot's own data table of the plot shows them, every
# value lapstat-compare accepted, side by side and in run order within each
# test (those far above every interval at the axis edge, counted), whose
# squares and whiskers are its medians and intervals (a median without an
# interval has a whisker of no length; a side without values says so), and
# whose diamonds are its changes with their intervals, the verdict under
# each; a log axis with --log; the unit the job prints on the axis; the file
# names in the title, wrapped; bad arguments, a missing program and output
# it cannot read fail with a message, and no failure changes a picture that
# was there.
# Usage: plot_compare_test.sh SCRIPT LAPSTAT_COMPARE EXAMPLES [EMULATOR...]
set -euo pipefail
script=$1 program=$2 examples=$3
emulator=("${@:4}")
here=$(dirname "$0")
. "$here/common.sh"

require gnuplot-nox gnuplot
work=$(mktemp -d "${TMPDIR:-/tmp}/plot-compare-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
real_gnuplot=$(type -P gnuplot)
gnuplot_recorder "$work" %.17g
tool_on_path "$work/bin" "$program" "${emulator[@]}"
compare=$work/bin/lapstat-compare
export PATH=$work/bin:$PATH

# Small jobs made by hand: gen_a with 3 values before (too few for an
# interval) and 6 after; indcpa_keypair with none before; the other tests a
# value in each run.
tests="gen_a indcpa_keypair indcpa_enc kyber_keypair_derand kyber_keypair kyber_encaps kyber_decaps"
job() {  # job TEST_WITHOUT_VALUES GEN_A_VALUE... : a run per gen_a value
  local skip=$1 run=0 value test
  shift
  for value in "$@"; do
    echo "Loop spin: $((++run))"
    for test in $tests; do
      [ "$test" = "$skip" ] && continue
      [ "$test" = gen_a ] || value=$((run * 100 + ${#test})).5
      printf '%s: \naverage: %s cycles/ticks\n\n' "$test" "$value"
    done
  done
}
job indcpa_keypair 10 12 11 >"$work/before.out"
job none 5 9 6 10 7 8 >"$work/after.out"

# curves: the table's rows as "curve x y [low high]", curves numbered from 0:
# the points before and after, the medians before, the legend's line, the
# medians after; then the values at the axis edge, where there are any, and
# the changes.
curves() {
  awk '/^# Curve [0-9]+ of/ { curve = $3 } $NF == "i" { NF--; print curve, $0 }' "$work/table.txt"
}

# The axis edge the program sets, or nothing.
edge() {
  sed -n 's/^set yrange \[\*:\(.*\)\]$/\1/p' "$work/program.gp"
}

# drawn: what the picture shows, as "before|after TEST value" a point and
# "before|after TEST median low high" a median, in the table's order; fails
# where a point or median stands outside its test's place or the points of
# a test are not in run order from left to right.
drawn() {
  curves | awk -v tests="$tests" '
    function misplaced(why) { print "drawn " why ": " $0; exit 1 }
    BEGIN { split(tests, name, " ") }
    $1 > 4 { next }
    {
      t = int($2 + 0.5); offset = $2 - t; side = $1 == 0 || $1 == 2 ? "before" : "after"
      if ((side == "before") != (offset < 0)) misplaced("on the wrong side")
      if ($1 < 2) {
        if (offset ^ 2 > 0.32 ^ 2 + 1e-6 || offset ^ 2 < 0.08 ^ 2 - 1e-6) misplaced("outside its strip")
        if ((side, t) in last && $2 <= last[side, t]) misplaced("out of run order")
        last[side, t] = $2
        print side, name[t + 1], $3 + 0
      } else {
        if ((offset ^ 2 - 0.04) ^ 2 > 1e-12) misplaced("median off centre")
        print side, name[t + 1], $3 + 0, $4 + 0, $5 + 0
      }
    }'
}

# expected BEFORE AFTER: the same from lapstat-compare's --values and TSV,
# without the values above the axis edge.
expected() {
  "$compare" --values "$1" "$2" 2>/dev/null |
    awk -F '\t' -v before="$1" -v edge="$(edge)" 'NR > 1 && (edge == "" || $4 + 0 <= edge + 0) { print ($1 == before ? "before" : "after"), $2, $4 + 0 }'
  "$compare" --format tsv "$1" "$2" 2>/dev/null | awk -F '\t' '
    NR == 1 { for (c = 1; c <= NF; c++) column[$c] = c; next }
    $1 == "geomean" { next }
    { for (s = 1; s <= 2; s++) {
        side = s == 1 ? "before" : "after"
        if ($column[side "_n"] == 0) continue
        median = $column[side "_median"]; low = $column[side "_ci_low"]; high = $column[side "_ci_high"]
        if (low == "n/a") low = high = median
        rows[s] = rows[s] sprintf("%s %s %s %s %s\n", side, $1, median + 0, low + 0, high + 0)
    } }
    END { printf "%s%s", rows[1], rows[2] }'
}

# plot [--log] BEFORE AFTER OUT [SIZE]: the script as examples/README.md runs it;
# the picture's size and what it shows checked.
plot() {
  local log=
  [ "$1" = --log ] && { log=--log; shift; }
  rm -f "$work/table.txt" "$3"
  "$script" $log "$@" 2>"$work/err" || fail "$script $log $* ended with status $?: $(cat "$work/err")"
  # The tests drawn, in the order of lapstat-compare's rows.
  tests=$("$compare" --format tsv "$1" "$2" 2>/dev/null | awk -F '\t' 'NR > 1 && $1 != "geomean" { print $1 }' | tr '\n' ' ')
  [ "$(png_size "$3")" = "$(tr x ' ' <<<"${4:-800x480}")" ] || fail "$3: $(png_size "$3") in place of ${4:-800x480}"
  local got want
  got=$(drawn) || fail "$script $log $*: $(tail -n 1 <<<"$got")"
  want=$(expected "$1" "$2")
  [ "$got" = "$want" ] || fail "$script $log $*: drawn"$'\n'"$got"$'\n'"in place of"$'\n'"$want"
  # The values above the edge, at the edge, and the changes in percent.
  local extra=5
  if [ -n "$(edge)" ]; then
    [ -z "$log" ] || fail "an axis edge under --log"
    got=$(curves | awk '$1 == 5 { print $3 + 0 }' | sort -u)
    [ "$got" = "$(awk -v e="$(edge)" 'BEGIN { print e + 0 }')" ] || fail "$*: values above the axis not at its edge: $got"
    got=$(curves | awk '$1 == 5' | wc -l)
    want=$("$compare" --values "$1" "$2" 2>/dev/null | awk -F '\t' -v edge="$(edge)" 'NR > 1 && $4 + 0 > edge + 0' | wc -l)
    [ "$got" = "$want" ] && [ "$got" -gt 0 ] || fail "$*: $got values at the edge in place of $want"
    extra=6
  fi
  got=$(curves | awk -v c=$extra '$1 == c { printf "%g %.4g %.4g %.4g\n", $2, $3, $4, $5 }')
  want=$("$compare" --format tsv "$1" "$2" 2>/dev/null | awk -F '\t' '
    NR == 1 { for (c = 1; c <= NF; c++) column[$c] = c; next }
    $1 != "geomean" && $column["change"] != "n/a" {
      printf "%g %.4g %.4g %.4g\n", NR - 2, ($column["change"] - 1) * 100,
        ($column["change_low"] - 1) * 100, ($column["change_high"] - 1) * 100 }')
  # The program holds six digits of each percentage.
  paste -d ' ' <(echo "$got") <(echo "$want") | awk '
    NF != 8 || $1 != $5 { exit 1 }
    { for (i = 2; i <= 4; i++) if (($i - $(i + 4)) ^ 2 > 1e-4 * (1 + $(i + 4) ^ 2)) exit 1 }' ||
    fail "$*: changes drawn"$'\n'"$got"$'\n'"in place of"$'\n'"$want"
  [ "$(sed -n 2,3p "$work/args.txt")" = "$1"$'\n'"$2" ] || fail "the title's file names: $(cat "$work/args.txt")"
  [ -z "$log" ] || grep -qx 'set logscale y' "$work/program.gp" || fail "no log axis under --log"
  [ -n "$log" ] || ! grep -q logscale "$work/program.gp" || fail "a log axis without --log"
  echo "$script $log $*: $(wc -l <<<"$got") points and medians as lapstat-compare has them"
}

plot "$work/before.out" "$work/after.out" "$work/small.png"
# The hand-made pair by hand: gen_a's medians and interval, the side with no values.
drawn | grep -qx 'before gen_a 11 11 11' || fail "gen_a before: $(drawn | grep 'before gen_a')"
drawn | grep -qx 'after gen_a 7.5 5 10' || fail "gen_a after: $(drawn | grep 'after gen_a')"
[ "$(drawn | grep -c '^before gen_a [0-9.]*$')" = 3 ] || fail "gen_a before: not 3 points"
[ "$(grep "^set label \"no values\"" "$work/program.gp")" = 'set label "no values" at first 0.8, graph 0.04 center font ",9"' ] ||
  fail "the labels: $(grep '^set label' "$work/program.gp")"
for line in 'set ylabel "cycles/ticks"' 'title "before: a point a run, in run order"' \
  'title "median (square) and its 95 % interval (whisker)"' \
  'set title wrap(sprintf("%s (before) and %s (after)", ARG2, ARG3), 88)' \
  'set label "~" at first 0, graph 0.04 center font ",9"'; do
  grep -qF "$line" "$work/program.gp" || fail "the program does not hold: $line"
done
# No value far above the intervals: no edge, the axis gnuplot's own.
[ -z "$(edge)" ] || fail "an axis edge for the hand-made pair: $(edge)"
plot --log "$work/before.out" "$work/after.out" "$work/small.png" 640x400
# One value of gen_a after far above every interval: at the edge, counted.
sed '0,/average: 9 cycles/s//average: 9000 cycles/' "$work/after.out" >"$work/outlier.out"
plot "$work/before.out" "$work/outlier.out" "$work/outlier.png"
grep -qF 'set label "+1" at first 0.2, first ' "$work/program.gp" || fail "no count of the value above the axis: $(grep '^set label' "$work/program.gp")"
# The unit the job prints after its numbers; a long file name wrapped in the title.
long=$work/$(printf 'a%.0s' $(seq 1 120)).out
sed 's/ cycles\/ticks$/ ns/' "$work/before.out" >"$long"
plot "$long" "$work/after.out" "$work/long.png"
grep -qx 'set ylabel "ns"' "$work/program.gp" || fail "the unit: $(grep ylabel "$work/program.gp")"
lines=$("$real_gnuplot" -e "$(grep '^wrap(s, n)' "$work/program.gp"); print wrap(\"$(basename "$long")\", 88)" 2>&1 | wc -l)
[ "$lines" = 2 ] || fail "a name of 124 characters in $lines lines at 88 a line"
plot "$examples/kyber_before.out" "$examples/kyber_after.out" "$work/pair.png" 1024x640
plot --log "$examples/kyber_before.out" "$examples/kyber_after.out" "$work/pair.png"
# Nothing to draw: jobs with run markers alone, and under --log values of 0
# alone; the picture is drawn all the same, a test without values on both
# sides saying "no values" once, at its middle.
printf 'Loop spin: 1\nLoop spin: 2\n' >"$work/markers_only.out"
job none 0 0 0 | sed 's/average: [0-9.]*/average: 0/' >"$work/zeros.out"
for case in "|markers_only|7" "--log|markers_only|7" "--log|zeros|0"; do
  IFS='|' read -r log name labels <<<"$case"
  rm -f "$work/nothing.png"
  "$script" $log "$work/$name.out" "$work/$name.out" "$work/nothing.png" 2>"$work/err" ||
    fail "$script $log $name.out $name.out ended with status $?: $(cat "$work/err")"
  [ "$(png_size "$work/nothing.png")" = "800 480" ] || fail "$log $name.out: $(png_size "$work/nothing.png")"
  [ "$(grep -c '^set label "no values"' "$work/program.gp")" = "$labels" ] ||
    fail "$log $name.out: not $labels labels \"no values\": $(grep '^set label' "$work/program.gp")"
  [ "$labels" = 0 ] || grep -qx 'set label "no values" at first 6, graph 0.04 center font ",9"' "$work/program.gp" ||
    fail "$log $name.out: kyber_decaps's label not at its middle: $(grep '^set label' "$work/program.gp")"
done
echo "$script: a picture of jobs with nothing to draw"
# Standard input, read once for the two passes.
"$script" - "$work/after.out" "$work/stdin.png" <"$work/before.out" || fail "$script - after.out"
[ "$(png_size "$work/stdin.png")" = "800 480" ] || fail "stdin.png: $(png_size "$work/stdin.png")"

# Bad arguments: the usage with status 2, the rest with status 1.
usage="usage: plot_compare.sh [--log] BEFORE.out AFTER.out OUT.png [WIDTHxHEIGHT]"
for args in "" "$work/before.out $work/after.out" "--log $work/before.out $work/after.out" \
  "$work/before.out $work/after.out $work/x.png 800x480 more"; do
  status=0
  # shellcheck disable=SC2086
  sh "$script" $args >/dev/null 2>"$work/err" || status=$?
  [ "$status" = 2 ] && grep -qxF "$usage" "$work/err" || fail "'$args': status $status, $(cat "$work/err")"
done
ln -s after.out "$work/after-link.out"
bad_inputs=(
  "$work/before.out $work/after.out $work/before.out|$work/before.out is the job output $work/before.out"
  "$work/before.out $work/after.out $work/after-link.out|$work/after-link.out is the job output $work/after.out"
  "$work/before.out $work/after.out $work/x.png 800|size 800 is not WIDTHxHEIGHT"
  "$work/before.out $work/after.out $work/x.png 80x0|size 80x0 is not WIDTHxHEIGHT"
  "$work/missing.out $work/after.out $work/x.png|lapstat-compare could not compare $work/missing.out and $work/after.out"
)
expect_refused "$work" "$script" "${bad_inputs[@]}"
[ ! -e "$work/x.png" ] || fail "a picture of a bad input"

# No lapstat-compare or no gnuplot on PATH; lapstat-compare's output not
# what the script reads (a stand-in that prints a table without intervals).
mkdir "$work/bare" "$work/odd"
for tool in awk mktemp rm cat grep; do ln -s "$(type -P "$tool")" "$work/bare/$tool"; done
# "present|message" without the other of the two.
for case in "gnuplot|lapstat-compare is not on PATH" \
  "lapstat-compare|gnuplot is not installed (Debian: apt-get install gnuplot-nox)"; do
  IFS='|' read -r present message <<<"$case"
  ln -sf "$work/bin/$present" "$work/bare/"
  status=0
  PATH=$work/bare "$(type -P sh)" "$script" "$work/before.out" "$work/after.out" "$work/x.png" 2>"$work/err" || status=$?
  [ "$status" = 1 ] && grep -qxF "plot_compare.sh: $message" "$work/err" ||
    fail "with $present alone: status $status, $(cat "$work/err")"
  rm -f "$work/bare/$present"
done
printf '#!/bin/sh\ncase $1 in --values) printf "file\\ttest\\trun\\tvalue\\n" ;; *) printf "test\\tbefore_n\\n" ;; esac\n' \
  >"$work/odd/lapstat-compare"
chmod +x "$work/odd/lapstat-compare"
PATH=$work/odd:$PATH expect_refused "$work" "$script" \
  "$work/before.out $work/after.out $work/x.png|lapstat-compare's output is not what this script reads"

# A picture that was there is left as it was by a failing gnuplot (which has
# begun its output), a file lapstat-compare refuses and a refused size; a
# picture drawn takes its place with the permissions of a new file.
cp "$work/small.png" "$work/kept.png"
mkdir "$work/failing"
printf '#!/bin/sh\necho "half a picture" >"$3"\necho "gnuplot stand-in: failed" >&2\nexit 1\n' >"$work/failing/gnuplot"
chmod +x "$work/failing/gnuplot"
expect_kept_on_failure "$work/kept.png" env PATH="$work/failing:$PATH" sh "$script" "$work/before.out" "$work/after.out" "$work/kept.png"
expect_kept_on_failure "$work/kept.png" sh "$script" "$work/missing.out" "$work/after.out" "$work/kept.png"
expect_kept_on_failure "$work/kept.png" sh "$script" "$work/before.out" "$work/after.out" "$work/kept.png" 800
(umask 027 && "$script" "$examples/kyber_before.out" "$examples/kyber_after.out" "$work/kept.png" 2>/dev/null) ||
  fail "$script over kept.png"
[ "$(stat -c %a "$work/kept.png")" = 640 ] || fail "kept.png drawn anew with mode $(stat -c %a "$work/kept.png") under umask 027"
! cmp -s "$work/kept.png" "$work/small.png" || fail "kept.png not drawn anew"
