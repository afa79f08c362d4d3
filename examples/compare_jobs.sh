#!/bin/sh
# compare_jobs.sh BEFORE.out AFTER.out: runs lapstat on two Kyber benchmark
# job outputs and prints, per test, both averages with their deviations, the
# ratio after/before, Welch's t with its degrees of freedom, and whether the
# difference is beyond the noise at 95 % confidence (two-sided).
# Assumptions: every run printed one value per test, as the benchmark does,
# so that lapstat's average (sum / runs) is the mean of the values and
# lapstat's deviation, the population deviation over all values, turns into
# the sample variance sd^2 * n / (n - 1); n is the number of "Loop spin:"
# lines of each file; the runs are independent and their values roughly
# normal. A test missing from either file (NaN or +Inf) shows n/a.
set -u
me=compare_jobs.sh
[ $# -ge 2 ] || { echo "usage: $me BEFORE.out AFTER.out" >&2; exit 2; }
command -v lapstat >/dev/null || { echo "$me: lapstat is not on PATH" >&2; exit 1; }
for job in "$1" "$2"; do
  [ -f "$job" ] && [ -r "$job" ] || { echo "$me: cannot read $job" >&2; exit 1; }
  [ -s "$job" ] || { echo "$me: $job is empty" >&2; exit 1; }
done

# runs JOB: the number of run marker lines, at least two.
runs() {
  n=$(grep -c -F 'Loop spin:' "$1")
  [ "$n" -ge 2 ] || { echo "$me: $1 has $n runs (\"Loop spin:\" lines); a comparison needs two or more" >&2; exit 1; }
  echo "$n"
}
# summary JOB: lapstat's fourteen report lines.
summary() {
  report=$(lapstat "$1" 2>/dev/null) || return 1
  printf '%s\n' "$report" | sed 1d
}
n1=$(runs "$1") || exit 1
n2=$(runs "$2") || exit 1
s1=$(summary "$1") && [ "$(printf '%s\n' "$s1" | wc -l)" -eq 14 ] || { echo "$me: lapstat failed on $1" >&2; exit 1; }
s2=$(summary "$2") && [ "$(printf '%s\n' "$s2" | wc -l)" -eq 14 ] || { echo "$me: lapstat failed on $2" >&2; exit 1; }

printf '%s\n%s\n' "$s1" "$s2" | awk -v n1="$n1" -v n2="$n2" -v before="$1" -v after="$2" '
  # Two-sided 95 % quantiles of Student t for 1 to 30, 40, 60 and 120
  # degrees of freedom, and the normal quantile beyond.
  BEGIN {
    split("12.706 4.303 3.182 2.776 2.571 2.447 2.365 2.306 2.262 2.228 " \
          "2.201 2.179 2.160 2.145 2.131 2.120 2.110 2.101 2.093 2.086 " \
          "2.080 2.074 2.069 2.064 2.060 2.056 2.052 2.048 2.045 2.042", q, " ")
    q[40] = 2.021; q[60] = 2.000; q[120] = 1.980
  }
  # The quantile for the table row at or below df, which errs on the side of
  # "no difference".
  function quantile(df) {
    df = int(df)
    if (df >= 120) return df >= 1000 ? 1.960 : q[120]
    if (df >= 60) return q[60]
    if (df >= 40) return q[40]
    if (df >= 30) return q[30]
    return q[df]
  }
  function finite(x) { return x ~ /^[0-9]+(\.[0-9]+)?$/ }
  { value[NR] = $NF; if (NR <= 14 && NR % 2 == 0) name[NR / 2] = $1 }
  END {
    printf "# before: %s, %d runs; after: %s, %d runs\n", before, n1, after, n2
    printf "# difference: Welch t test, two-sided, at 95 %% confidence\n"
    printf "%-15s %15s %12s %15s %12s %12s %9s %7s  %s\n", "test", "before_avg", "before_sd",
      "after_avg", "after_sd", "after/before", "t", "df", "at 95 %"
    for (i = 1; i <= 7; i++) {
      m1 = value[2 * i - 1]; sd1 = value[2 * i]; m2 = value[14 + 2 * i - 1]; sd2 = value[14 + 2 * i]
      if (!finite(m1) || !finite(sd1) || !finite(m2) || !finite(sd2)) {
        printf "%-15s %15s %12s %15s %12s %12s %9s %7s  %s\n", name[i], m1, sd1, m2, sd2, "-", "-", "-", "n/a"
        continue
      }
      ratio = m1 > 0 ? sprintf("%.4f", m2 / m1) : "-"
      v1 = sd1 * sd1 / (n1 - 1); v2 = sd2 * sd2 / (n2 - 1)   # s^2 / n of each side
      if (v1 + v2 == 0) {
        t = m1 == m2 ? "0.000" : "inf"; df = "-"
        verdict = m1 == m2 ? "no difference proven" : "difference"
      } else {
        tv = (m2 - m1) / sqrt(v1 + v2)
        dfv = (v1 + v2) ^ 2 / (v1 * v1 / (n1 - 1) + v2 * v2 / (n2 - 1))
        t = sprintf("%.3f", tv); df = sprintf("%.1f", dfv)
        verdict = (tv < 0 ? -tv : tv) > quantile(dfv) ? "difference" : "no difference proven"
      }
      printf "%-15s %15s %12s %15s %12s %12s %9s %7s  %s\n", name[i], m1, sd1, m2, sd2, ratio, t, df, verdict
    }
  }'
