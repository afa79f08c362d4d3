#!/usr/bin/env bash
# The job-array fan-out of examples/ under a real Slurm, over listings that
# objdump makes of a few of this machine's programs: one task per listing,
# each census as a direct run of opsieve gives it, collected by the grep
# line of the examples' README.
# Usage: census_array_test.sh ARRAY_SCRIPT OPSIEVE EXAMPLES_README
set -euo pipefail
array_script=$1 opsieve=$2 readme=$3
here=$(dirname "$0")
. "$here/common.sh"
. "$here/slurm_cluster.sh"
. "$here/census_checks.sh"

require binutils objdump
start_cluster
make_listings "$cluster"
mkdir "$cluster/bin"
ln -s "$opsieve" "$cluster/bin/opsieve"
files=("$cluster"/listings/*.txt)
# Polled rather than sbatch --wait, which looks at an array only every few
# tens of seconds.
job=$(PATH=$cluster/bin:$PATH sbatch --parsable --chdir="$cluster" \
  --array=0-$((${#files[@]} - 1)) "$array_script")
echo "job $job: ${#files[@]} tasks; waiting up to 120 s for them to end"
wait_for 120 queue_empty || fail "job $job still queued: $(squeue 2>&1)"
tasks=$(scontrol --oneliner show job "$job")
[ "$(grep -c 'JobState=COMPLETED .* ExitCode=0:0 ' <<<"$tasks")" -eq ${#files[@]} ] ||
  fail "not ${#files[@]} tasks completed with status 0:"$'\n'"$tasks"

for f in "${files[@]}"; do
  [ "$(head -c 20 "$f.log" | grep -cE '^[0-9]{4}/[0-9]{2}/[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} ')" -eq 1 ] ||
    fail "no diagnostic log in $f.log"
done
echo "${#files[@]} array tasks; the grep line of the examples' README collected:"
check_census "$cluster"
