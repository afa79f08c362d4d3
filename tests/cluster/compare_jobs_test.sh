#!/usr/bin/env bash
# The before-and-after comparison: on job outputs of the stand-in benchmark,
# the same output twice (no difference) and against a copy with every
# average raised far beyond the spread of the runs (a difference, whatever
# the machine's load did to the timings); on small hand-made outputs, Welch's t,
# its degrees of freedom and the verdict at 95 % as worked out by hand, one
# of them between two rows of the t table; a test missing from a file shows
# n/a, an average of 0 before gives no ratio; bad inputs fail with a message.
# Usage: compare_jobs_test.sh SCRIPT LAPSTAT STAND_IN [EMULATOR...]
set -euo pipefail
script=$1 lapstat=$2 stand_in=$3
emulator=("${@:4}")
here=$(dirname "$0")
. "$here/common.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/compare-jobs-test.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/copies"
tool_on_path "$work/bin" "$lapstat" "${emulator[@]}"
tool_on_path "$work/bin" "$stand_in" "${emulator[@]}"
lapstat=$work/bin/lapstat stand_in=$work/bin/$(basename "$stand_in")
export PATH=$work/bin:$PATH

# compare BEFORE AFTER: the recipe's output, run as the README runs it (by
# its execute bit); fails on a status other than 0.
compare() {
  "$script" "$1" "$2" || fail "$script $1 $2 ended with status $?"
}

# row OUTPUT TEST: the fields of the test's row after its name, blanks squeezed.
row() {
  awk -v test="$2" '$1 == test { $1 = ""; sub(/^ /, ""); print }' <<<"$1"
}

# Five runs of the stand-in, as the job script writes them.
for run in 1 2 3 4 5; do
  echo "Loop spin: $run"
  SPEED_COPY_DIR=$work/copies "$stand_in" || fail "the stand-in benchmark ended with status $?"
done >"$work/before.out"
# Ten times the spread of all averages, plus one: Welch's t of the raised
# copy is then above 15 whatever the spread of each test.
shift=$(awk '$1 == "average:" { if (n++ == 0 || $2 < low) low = $2; if ($2 > high) high = $2 }
  END { printf "%.0f\n", 10 * (high - low) + 1 }' "$work/before.out")
awk -v shift="$shift" '$1 == "average:" { $2 = sprintf("%.0f", $2 + shift) } { print }' \
  "$work/before.out" >"$work/raised.out"
report=$("$lapstat" "$work/before.out" 2>/dev/null)
tests="gen_a indcpa_keypair indcpa_enc keypair_derand keypair encaps decaps"

same=$(compare "$work/before.out" "$work/before.out")
raised=$(compare "$work/before.out" "$work/raised.out")
echo "$same"
echo "$raised"
grep -qxF "# before: $work/before.out, 5 runs; after: $work/raised.out, 5 runs" <<<"$raised" ||
  fail "no header with both files and their run counts:"$'\n'"$raised"
grep -qF "95 % confidence" <<<"$raised" || fail "the confidence is not stated:"$'\n'"$raised"
i=0
for test in $tests; do
  i=$((i + 1))
  avg=$(sed -n "$((2 * i))p" <<<"$report" | awk '{ print $NF }')
  sd=$(sed -n "$((2 * i + 1))p" <<<"$report" | awk '{ print $NF }')
  # Equal variances over 5 and 5 runs give 8 degrees of freedom; a test
  # whose five runs timed alike has none to take (its deviation is 0).
  df=8.0
  [ "$sd" != 0.000000 ] || df=-
  [ "$(row "$same" "$test")" = "$avg $sd $avg $sd 1.0000 0.000 $df no difference proven" ] ||
    fail "$test, the same output twice: $(row "$same" "$test")"
  read -r b_avg b_sd a_avg a_sd ratio t df verdict <<<"$(row "$raised" "$test")"
  [ "$b_avg $b_sd" = "$avg $sd" ] || fail "$test before: $b_avg $b_sd, lapstat says $avg $sd"
  awk -v a="$a_sd" -v b="$sd" 'BEGIN { d = a - b; exit !(d > -0.0000015 && d < 0.0000015) }' ||
    fail "$test after: deviation $a_sd, not that of before, $sd"
  awk -v a="$a_avg" -v b="$avg" -v s="$shift" 'BEGIN { d = a - b - s; exit !(d > -0.0000015 && d < 0.0000015) }' ||
    fail "$test after: $a_avg, not $avg + $shift"
  awk -v r="$ratio" -v b="$avg" -v s="$shift" 'BEGIN { d = r - (b + s) / b; exit !(d > -0.00006 && d < 0.00006) }' ||
    fail "$test raised by $shift: ratio $ratio, not ($avg + $shift) / $avg"
  [ "$verdict" = "difference" ] || fail "$test raised by $shift: $verdict"
done

# job [-LABEL] RUN... : a job output whose every test gets the value RUN in
# that run; the test of LABEL is left out of every run.
job() {
  local run=0 value label left_out=
  for value in "$@"; do
    case $value in -*) left_out=${value#-}; continue ;; esac
    run=$((run + 1))
    echo "Loop spin: $run"
    for label in gen_a indcpa_keypair indcpa_enc kyber_keypair_derand kyber_keypair kyber_encaps kyber_decaps; do
      [ "$label" != "$left_out" ] || continue
      printf '%s: \nmedian: %s cycles/ticks\naverage: %s cycles/ticks\n\n' "$label" "$value" "$value"
    done
  done
}
# Before, after, and the row expected for each test: sample variances 1 and
# 1 (t 3.674, df 4); the same with a smaller shift (t 1.837 < 2.776); and df
# 4.8 with t 2.689, beyond the quantile for 5 (2.571) but not for 4 (2.776);
# runs that timed alike on both sides (no variance), equal and not; an
# average of 0 before (no ratio). A fourth field TEST=ROW expects ROW for
# TEST: one left out of a file has no values there (n/a).
cases=(
  "1 2 3|4 5 6|2.000000 0.816497 5.000000 0.816497 2.5000 3.674 4.0 difference"
  "1 2 3|2.5 3.5 4.5|2.000000 0.816497 3.500000 0.816497 1.7500 1.837 4.0 no difference proven"
  "10 12 14|12 17 22 27 32|12.000000 1.632993 22.000000 7.071068 1.8333 2.689 4.8 no difference proven"
  "5 5 5|5 5 5|5.000000 0.000000 5.000000 0.000000 1.0000 0.000 - no difference proven"
  "5 5 5|6 6 6|5.000000 0.000000 6.000000 0.000000 1.2000 inf - difference"
  "0 0 0|1 2 3|0.000000 0.000000 2.000000 0.816497 - 3.464 2.0 no difference proven"
  "1 2 3|-kyber_encaps 4 5 6|2.000000 0.816497 5.000000 0.816497 2.5000 3.674 4.0 difference|encaps=2.000000 0.816497 0.000000 NaN - - - n/a"
  "-kyber_decaps 1 2 3|4 5 6|2.000000 0.816497 5.000000 0.816497 2.5000 3.674 4.0 difference|decaps=0.000000 NaN 5.000000 0.816497 - - - n/a"
)
for case in "${cases[@]}"; do
  IFS='|' read -r before after expected odd <<<"$case"
  # shellcheck disable=SC2086
  job $before >"$work/hand-before.out"
  # shellcheck disable=SC2086
  job $after >"$work/hand-after.out"
  out=$(compare "$work/hand-before.out" "$work/hand-after.out")
  for test in $tests; do
    want=$expected
    [ "${odd%%=*}" != "$test" ] || want=${odd#*=}
    [ "$(row "$out" "$test")" = "$want" ] ||
      fail "$test, runs $before against $after: $(row "$out" "$test"), expected $want"
  done
  echo "runs $before against $after: $expected${odd:+, $odd}"
done

# Bad inputs: "inputs|message" (the message on standard error), nothing on
# standard output, a status other than 0.
: >"$work/empty.out"
job 5 >"$work/one_run.out"
bad_inputs=(
  "|usage: compare_jobs.sh BEFORE.out AFTER.out"
  "$work/before.out|usage: compare_jobs.sh BEFORE.out AFTER.out"
  "$work/missing.out $work/before.out|cannot read $work/missing.out"
  "$work/before.out $work/empty.out|$work/empty.out is empty"
  "$work/one_run.out $work/before.out|$work/one_run.out has 1 runs (\"Loop spin:\" lines); a comparison needs two or more"
)
expect_refused "$work" "$script" "${bad_inputs[@]}"
