#!/bin/bash
#SBATCH --job-name=opsieve-census
#SBATCH --array=0-99          # one task per file: 0 to N-1 for N files
# Each task writes the census of one listing beside it, with its log.
files=(listings/*.txt)
f=${files[$SLURM_ARRAY_TASK_ID]}
opsieve "$f" >"$f.census" 2>"$f.log"
