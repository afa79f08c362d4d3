#!/usr/bin/env bash
# The README's benchmark job script under a real Slurm, with the stand-in
# benchmark: the output file Slurm wrote holds exactly the run markers and
# what the runs printed, in order, and lapstat reports on it as on that text.
# Usage: kyber_job_test.sh JOB_SCRIPT LAPSTAT STAND_IN
set -euo pipefail
. "$(dirname "$0")/kyber_job.sh"

runs=3
echo "submitting $(basename "$job_script") for $runs runs; waiting up to 120 s for the job to end"
timeout 120 sbatch --wait --quiet --chdir="$cluster/job" "$job_script" "$stand_in" "$runs" ||
  fail "sbatch --wait ended with status $? (124: the job did not end within 120 s)"

[ "$(ls "$cluster/copies" | wc -l)" -eq "$runs" ] || fail "not $runs runs: $(ls "$cluster/copies")"
rebuild_output "$cluster/copies" "$runs" >"$cluster/rebuilt.out"
diff -u "$cluster/rebuilt.out" "$output" || fail "Slurm's output differs from the runs' copies"

summary=$(report "$output")
[ "$summary" = "$(report "$cluster/rebuilt.out")" ] || fail "reports differ"
expect_finite "$summary"
expect_averages "$summary" "$cluster/copies" "$runs"
echo "$runs runs, $(wc -l <"$output") lines of job output; lapstat printed:"
echo "$summary"
