#!/usr/bin/env bash
# The README's benchmark job script, cancelled with scancel while its loop
# runs: the stand-in benchmark stalls in its third run after printing one
# block. The job's output then ends with Slurm's cancellation line, and
# lapstat reports on it with the runs so far, passing over that line.
# Usage: kyber_cancel_test.sh JOB_SCRIPT LAPSTAT STAND_IN
set -euo pipefail
. "$(dirname "$0")/kyber_job.sh"

stall=3
job=$(SPEED_STALL_RUN=$stall sbatch --parsable --chdir="$cluster/job" "$job_script" "$stand_in" 10)
echo "submitting $(basename "$job_script") for 10 runs; waiting up to 60 s for run $stall"
wait_for 60 test -s "$cluster/copies/run-$stall.txt" || fail "run $stall never started"
scancel "$job"
wait_for 30 queue_empty || fail "job $job still queued: $(squeue 2>&1)"

cancelled=$(tail -n 1 "$output")
[[ $cancelled =~ ^slurmstepd(-$node)?:\ error:\ \*\*\*\ JOB\ $job\ ON\ $node\ CANCELLED\ AT\ [0-9T:-]+\ \*\*\*$ ]] ||
  fail "last line of the output: $cancelled"
rebuild_output "$cluster/copies" "$stall" >"$cluster/rebuilt.out"
head -n -1 "$output" | diff -u "$cluster/rebuilt.out" - ||
  fail "the cancelled job's output differs from the runs' copies"

summary=$(report "$output")
[ "$summary" = "$(report "$cluster/rebuilt.out")" ] ||
  fail "the cancellation line changed the report"
expect_finite "$summary"
expect_averages "$summary" "$cluster/copies" "$stall"
echo "cancelled in run $stall after one block; the output ends with"
echo "$cancelled"
echo "lapstat printed:"
echo "$summary"
