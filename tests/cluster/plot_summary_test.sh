#!/usr/bin/env bash
# The picture of a summary: a valid PNG of the size asked for, whose bars
# and error bars are, as gnuplot's own data table of the plot shows them,
# the averages and deviations of the summary (tests without values get no
# bar); bad inputs and a missing gnuplot fail with a message.
# Usage: plot_summary_test.sh SCRIPT LAPSTAT EXAMPLES [EMULATOR...]
set -euo pipefail
script=$1 lapstat=$2 examples=$3
emulator=("${@:4}")
here=$(dirname "$0")
. "$here/common.sh"

require gnuplot-nox gnuplot
real_gnuplot=$(type -P gnuplot)
work=$(mktemp -d "${TMPDIR:-/tmp}/plot-summary-test.XXXXXX")
trap 'rm -rf "$work"' EXIT

# A gnuplot that runs the recipe's program and then writes the plot's data
# table to $work/table.txt: "x average low high type" per bar.
mkdir "$work/bin"
cat >"$work/bin/gnuplot" <<EOF
#!/bin/sh
[ "\$1" = -c ] || { echo "gnuplot stand-in: expected -c PROGRAM" >&2; exit 1; }
cp "\$2" "$work/program.gp"
printf 'set output\nset format y "%%.6f"\nset table "$work/table.txt"\nreplot\nunset table\n' >>"$work/program.gp"
shift 2
exec "$real_gnuplot" -c "$work/program.gp" "\$@"
EOF
chmod +x "$work/bin/gnuplot"
tool_on_path "$work/bin" "$lapstat" "${emulator[@]}"
lapstat=$work/bin/lapstat

# png_size FILE: "WIDTH HEIGHT" of a PNG whose signature, first chunk (IHDR)
# and last chunk (IEND) are in place; fails otherwise.
png_size() {
  local bytes
  bytes=$(od -An -tx1 -N 24 "$1" | tr -d ' \n')
  [ "${bytes:0:16}" = 89504e470d0a1a0a ] || fail "$1 has no PNG signature: ${bytes:0:16}"
  [ "${bytes:24:8}" = 49484452 ] || fail "$1 does not start with an IHDR chunk"
  [ "$(tail -c 12 "$1" | od -An -tx1 | tr -d ' \n')" = 0000000049454e44ae426082 ] || fail "$1 does not end with IEND"
  echo "$((16#${bytes:32:8})) $((16#${bytes:40:8}))"
}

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
)
PATH=$work/bin:$PATH expect_refused "$work" "$script" "${bad_inputs[@]}"
[ ! -e "$work/x.png" ] || fail "a picture of a bad input"
mkdir "$work/no-gnuplot"
for tool in awk mktemp rm cat; do ln -s "$(type -P "$tool")" "$work/no-gnuplot/$tool"; done
status=0
PATH=$work/no-gnuplot "$(type -P sh)" "$script" "$work/kyber_speed.txt" "$work/x.png" 2>"$work/err" || status=$?
[ "$status" -ne 0 ] && grep -q 'gnuplot is not installed (Debian: apt-get install gnuplot-nox)' "$work/err" ||
  fail "without gnuplot: status $status, $(cat "$work/err")"
cat "$work/err"
