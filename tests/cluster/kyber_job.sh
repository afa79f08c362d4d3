# Shared by the benchmark job tests; source it with their arguments
# JOB_SCRIPT LAPSTAT STAND_IN. It starts the cluster, makes $cluster/job the
# job's folder, where the job script writes $output, and has the stand-in
# benchmark keep its copies in $cluster/copies. Then come the checks of
# what a job's output must hold, rebuilt from the run markers and those
# copies, and of lapstat's report on it.
job_script=$1 lapstat=$2 stand_in=$3
here=$(dirname "${BASH_SOURCE[0]}")
. "$here/common.sh"
. "$here/slurm_cluster.sh"

start_cluster
mkdir "$cluster/job" "$cluster/copies"
output=$cluster/job/kyber_speed.out
export SPEED_COPY_DIR=$cluster/copies

# rebuild_output COPIES RUNS: the markers of RUNS runs, each followed by the
# copy of what that run printed, as the job script writes them.
rebuild_output() {
  local run
  for run in $(seq 1 "$2"); do
    echo "Loop spin: $run"
    cat "$1/run-$run.txt"
  done
}

# report FILE: lapstat's standard output on FILE; fails on a log line or a
# status other than 0.
report() {
  local out
  out=$("$lapstat" "$1" 2>"$1.log") || fail "lapstat $1 ended with status $?"
  [ ! -s "$1.log" ] || fail "lapstat logged on $1: $(cat "$1.log")"
  printf '%s\n' "$out"
}

# expect_finite REPORT: the opened message and fourteen finite numbers.
expect_finite() {
  [ "$(sed -n 1p <<<"$1")" = "Successfully opened slurm STDOUT" ] || fail "report: $1"
  [ "$(sed -n '2,$p' <<<"$1" | grep -cE '^[a-z_ ]+ (avg|stddev:?): [0-9]+\.[0-9]{6}$')" -eq 14 ] ||
    fail "not fourteen finite numbers:"$'\n'"$1"
}

# expect_averages REPORT COPIES RUNS: each test's average is the sum of the
# "average:" values the runs printed under its label, divided by the number
# of runs.
expect_averages() {
  local expected
  expected=$(cat "$2"/run-*.txt | awk -v runs="$3" '
    / $/ { label = $1 }
    $1 == "average:" { sum[label] += $2 }
    END {
      split("gen_a: indcpa_keypair: indcpa_enc: kyber_keypair_derand: kyber_keypair: kyber_encaps: kyber_decaps:", labels, " ")
      split("gen_a|indcpa keypair|indcpa enc|keypair_derand|keypair|encaps|decaps", names, "|")
      for (i = 1; i <= 7; i++) printf "%s avg: %.6f\n", names[i], sum[labels[i]] / runs
    }')
  [ "$(grep ' avg: ' <<<"$1")" = "$expected" ] ||
    fail "averages over $3 runs:"$'\n'"$1"$'\n'"expected:"$'\n'"$expected"
}
