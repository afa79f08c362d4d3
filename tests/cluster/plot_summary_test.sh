#!/usr/bin/env bash
# The picture of a summary: a valid PNG of the size asked for, whose bars
# and error bars are, as gnuplot's own data table of the plot shows them,
# the averages and deviations of the summary; a test without values says so
# in place of a bar; the legend names the error bars and the axis its unit;
# bad inputs, the summary as the picture's path and a missing gnuplot fail
# with a message, and no failure changes a picture that was there.
# Usage: plot_summary_test.sh SCRIPT LAPSTAT EXAMPLES [EMULATOR...]
set -euo pipefail
script=$1 lapstat=$2 examples=$3
emulator=("${@:4}")
here=$(dirname "$0")
. "$here/common.sh"

require gnuplot-nox gnuplot
work=$(mktemp -d "${TMPDIR:-/tmp}/plot-summary-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A gnuplot that runs the recipe's program and then writes the plot's data
# table to $work/table.txt: "x average low high type" per bar.
gnuplot_recorder "$work"
tool_on_path "$work/bin" "$lapstat" "${emulator[@]}"
lapstat=$work/bin/lapstat

# expect_bars SUMMARY: each finite average of SUMMARY is one bar of the
# table, in report order, its error bar the deviation above and below.
expect_bars() {
  local expected got
  expected=$(awk '/ avg: / { avg[++a] = $NF } / stddev:+ / { sd[++s] = $NF }
    END { for (i = 1; i <= 7; i++) if (sd[i] != "NaN") printf "%d %s %s\n", i - 1, avg[i], sd[i] }' "$1")
  got=$(awk '$1 ~ /^[0-9]+$/ { printf "%d %s %.6f %.6f\n", $1, $2, $2 - $3, $4 - $2 }' "$work/table.txt" |
    awk '{ if ($3 != $4) print "unequal error bar:", $0; else print $1, $2, $3 }')
  # The deviations come back through two roundings of six decimals.
  paste -d ' ' <(echo "$expected") <(echo "$got") | awk '
    NF != 6 || $1 != $4 || $2 != $5 || ($3 - $6) ^ 2 > 4e-12 { bad = 1 } END { exit bad }' ||
    fail "bars of $1:"$'\n'"$got"$'\n'"expected:"$'\n'"$expected"
  echo "$got"
}

for example in kyber_speed two_runs; do
  "$lapstat" "$examples/$example.out" >"$work/$example.txt" 2>/dev/null || fail "lapstat $example.out"
done
for case in "kyber_speed|800x480|" "kyber_speed|1024x640|1024x640" "two_runs|640x400|640x400"; do
  IFS='|' read -r example size arg <<<"$case"
  rm -f "$work/table.txt" "$work/out.png"
  PATH=$work/bin:$PATH "$script" "$work/$example.txt" "$work/out.png" $arg ||
    fail "$script on $example.txt ${arg:+at $arg} ended with status $?"
  [ "$(png_size "$work/out.png")" = "${size/x/ }" ] || fail "$example: $(png_size "$work/out.png") in place of $size"
  echo "$example.txt, $size:"
  expect_bars "$work/$example.txt"
done
[ "$(grep -c ' i$' "$work/table.txt")" -eq 2 ] || fail "two_runs: not two bars: $(cat "$work/table.txt")"

# Bad inputs, and no gnuplot on PATH.
: >"$work/empty.txt"
head -n 5 "$work/kyber_speed.txt" >"$work/short.txt"
# "inputs|message", the message on standard error.
usage="usage: plot_summary.sh SUMMARY.txt OUT.png [WIDTHxHEIGHT]"
bad_inputs=(
  "|$usage"
  "$work/kyber_speed.txt|$usage"
  "$work/missing.txt $work/x.png|cannot read $work/missing.txt"
  "$work/empty.txt $work/x.png|$work/empty.txt is empty"
  "$work/short.txt $work/x.png|$work/short.txt is not a lapstat summary (seven avg and seven stddev lines)"
  "$work/kyber_speed.txt $work/x.png 800|size 800 is not WIDTHxHEIGHT"
  "$work/kyber_speed.txt $work/x.png 0x480|size 0x480 is not WIDTHxHEIGHT"
  "$work/kyber_speed.txt $work/x.png 800x480x2|size 800x480x2 is not WIDTHxHEIGHT"
  "$work/kyber_speed.txt $work/kyber_speed.txt|$work/kyber_speed.txt is the summary itself"
  "$work/kyber_speed.txt $work/summary-link.txt|$work/summary-link.txt is the summary itself"
)
ln -s kyber_speed.txt "$work/summary-link.txt"
cp "$work/kyber_speed.txt" "$work/kyber_speed.copy"
PATH=$work/bin:$PATH expect_refused "$work" "$script" "${bad_inputs[@]}"
[ ! -e "$work/x.png" ] || fail "a picture of a bad input"
cmp -s "$work/kyber_speed.txt" "$work/kyber_speed.copy" || fail "the summary changed by being named as the picture"
mkdir "$work/no-gnuplot"
for tool in awk mktemp rm cat grep; do ln -s "$(type -P "$tool")" "$work/no-gnuplot/$tool"; done
status=0
PATH=$work/no-gnuplot "$(type -P sh)" "$script" "$work/kyber_speed.txt" "$work/x.png" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] && grep -q 'gnuplot is not installed (Debian: apt-get install gnuplot-nox)' "$work/err" ||
  fail "without gnuplot: status $status, $(cat "$work/err")"
cat "$work/err"

# A job whose runs gave gen_a alone values: the six others say "no values"
# where their bars would stand, and have none.
printf 'Loop spin: 1\ngen_a: \naverage: 100\nLoop spin: 2\ngen_a: \naverage: 104\n' >"$work/gen_a_only.out"
"$lapstat" "$work/gen_a_only.out" >"$work/gen_a_only.txt" 2>/dev/null || fail "lapstat gen_a_only.out"
PATH=$work/bin:$PATH "$script" "$work/gen_a_only.txt" "$work/out.png" || fail "$script on gen_a_only.txt"
labels=$(grep '^set label' "$work/program.gp" || true)
[ "$labels" = "$(for x in 1 2 3 4 5 6; do echo "set label \"no values\" at first $x, graph 0.04 center"; done)" ] ||
  fail "the labels of gen_a_only.txt: $labels"
echo "gen_a_only.txt:"
expect_bars "$work/gen_a_only.txt"
# A job with run markers alone: no test has a bar, each says "no values"
# under its name, and the picture is drawn.
printf 'Loop spin: 1\nLoop spin: 2\n' >"$work/markers_only.out"
"$lapstat" "$work/markers_only.out" >"$work/markers_only.txt" 2>/dev/null || fail "lapstat markers_only.out"
rm -f "$work/out.png"
PATH=$work/bin:$PATH "$script" "$work/markers_only.txt" "$work/out.png" ||
  fail "$script on markers_only.txt ended with status $?"
[ "$(png_size "$work/out.png")" = "800 480" ] || fail "markers_only.txt: $(png_size "$work/out.png")"
labels=$(grep -c '^set label "no values"' "$work/program.gp" || true)
[ "$labels" = 7 ] || fail "markers_only.txt: $labels labels \"no values\" in place of 7"
grep -qF 'set xtics ("gen_a" 0, "indcpa_keypair" 1, "indcpa_enc" 2, "keypair_derand" 3, "keypair" 4, "encaps" 5, "decaps" 6)' \
  "$work/program.gp" || fail "markers_only.txt: the tests are not named: $(grep xtics "$work/program.gp")"
echo "markers_only.txt: seven \"no values\""
# What the legend and the axis say.
for line in 'set ylabel "cycles/ticks"' 'title "average over the runs"' \
  'title "error bar: population standard deviation over the runs"'; do
  grep -qF "$line" "$work/program.gp" || fail "the program does not hold: $line"
done

# A picture that was there is left as it was by a failing gnuplot (which
# has begun its output), a bad input and a refused size; a picture drawn
# takes its place with the permissions of a new file.
cp "$work/out.png" "$work/kept.png"
mkdir "$work/failing"
printf '#!/bin/sh\necho "half a picture" >"$3"\necho "gnuplot stand-in: failed" >&2\nexit 1\n' >"$work/failing/gnuplot"
chmod +x "$work/failing/gnuplot"
expect_kept_on_failure "$work/kept.png" env PATH="$work/failing:$PATH" sh "$script" "$work/kyber_speed.txt" "$work/kept.png"
expect_kept_on_failure "$work/kept.png" sh "$script" "$work/short.txt" "$work/kept.png"
expect_kept_on_failure "$work/kept.png" sh "$script" "$work/kyber_speed.txt" "$work/kept.png" 800
(umask 027 && PATH=$work/bin:$PATH "$script" "$work/kyber_speed.txt" "$work/kept.png") || fail "$script over kept.png"
[ "$(stat -c %a "$work/kept.png")" = 640 ] || fail "kept.png drawn anew with mode $(stat -c %a "$work/kept.png") under umask 027"
! cmp -s "$work/kept.png" "$work/out.png" || fail "kept.png not drawn anew"
[ "$(png_size "$work/kept.png")" = "800 480" ] || fail "kept.png drawn anew: $(png_size "$work/kept.png")"
