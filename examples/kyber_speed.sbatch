#!/bin/bash
#SBATCH --job-name=kyber-speed
#SBATCH --output=kyber_speed.out
#SBATCH --exclusive
# sbatch kyber_speed.sbatch [BENCHMARK [RUNS]]
# Runs the speed benchmark (default ./test_speed768) RUNS times (default 10),
# each run after its marker line; then: lapstat kyber_speed.out
benchmark=${1:-./test_speed768}
runs=${2:-10}
for i in $(seq 1 "$runs"); do
    echo "Loop spin: $i"
    "$benchmark"
done
