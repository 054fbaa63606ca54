#!/usr/bin/env bash
# `make bench`: the row calculation, whole runs, hostile pastes and cells, and the batch
# tool on 3 x 10^5 and 10^6 rows of published analyses (62 % Cpx-Opx pairs), on one thread
# and on all cores.
set -euo pipefail
build=${1:-build}
"$build/bench/calculation_bench" --benchmark_min_time=0.5
"$build/bench/hostile_input_bench"
"$build/bench/batch_bench"
# The Python package on a 100,000-row DataFrame of the same mix, beside kalvoren-calc --jobs 1.
PYTHONPATH="$build/python" "${PYTHON:-/usr/bin/python3}" bench/python_bench.py "$build/cli/kalvoren-calc"
