"""kalvoren.calculate on a 100,000-row DataFrame of the benchmark mix (62 % Cpx-Opx pairs,
38 % Cpx alone, cycled as batch_bench cycles them), frame to frame, beside kalvoren-calc
--jobs 1 on the same rows written as CSV. Best of three wall-clock runs of each, in rows
per second.

    PYTHONPATH=build-release/python /usr/bin/python3 bench/python_bench.py \
        build-release/cli/kalvoren-calc [ROWS]
"""

import os
import resource
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pandas as pd

import kalvoren

ROOT = Path(__file__).resolve().parents[1]
PUBLISHED = ROOT / "tests" / "data" / "published"


def analysis_file_rows(path: Path, heading: list[str]) -> pd.DataFrame:
    """The filled lines of an analysis file (a quote, lines joined by CR, 42 TAB-separated
    fields each) under the CSV files' 42 headings."""
    text = path.read_bytes().decode("cp1252")
    body = text[1:text.rindex('"')]
    rows = [line.split("\t") for line in body.split("\r") if line.strip("\t")]
    frame = pd.DataFrame(rows, columns=heading).replace("", None)
    for column in heading:
        if "Sample" not in column and column != "T_C":
            frame[column] = pd.to_numeric(frame[column])
    frame["T_C"] = pd.to_numeric(frame["T_C"])
    return frame


def mix(n: int) -> pd.DataFrame:
    pairs = pd.concat([pd.read_csv(PUBLISHED / "pairs_lepr_wet_01.csv"),
                       pd.read_csv(PUBLISHED / "pairs_putirka2px_01.csv")], ignore_index=True)
    kilauea = pd.read_csv(PUBLISHED / "cpx_kilauea2018_01.csv")
    cpx = pd.concat([kilauea, analysis_file_rows(PUBLISHED / "cpx_diverse_01.pyx",
                                                 list(kilauea.columns))], ignore_index=True)
    both = pd.concat([pairs, cpx], ignore_index=True)
    rows, next_pair, next_cpx = [], 0, 0
    for i in range(n):
        if (i + 1) * 62 // 100 != i * 62 // 100:
            rows.append(next_pair % len(pairs))
            next_pair += 1
        else:
            rows.append(len(pairs) + next_cpx % len(cpx))
            next_cpx += 1
    return both.iloc[rows].reset_index(drop=True)


def best_of(runs: int, action) -> tuple[float, float]:
    """The best wall-clock time and the best processor time (this process's, or the child
    processes' for the batch tool) of `runs` runs: on a shared machine the processor time
    says what the work costs whatever else runs beside it."""
    best_wall = best_cpu = float("inf")
    for _ in range(runs):
        start, cpu = time.perf_counter(), _cpu()
        action()
        best_wall = min(best_wall, time.perf_counter() - start)
        best_cpu = min(best_cpu, _cpu() - cpu)
    return best_wall, best_cpu


def _cpu() -> float:
    me = resource.getrusage(resource.RUSAGE_SELF)
    children = resource.getrusage(resource.RUSAGE_CHILDREN)
    return me.ru_utime + me.ru_stime + children.ru_utime + children.ru_stime


def main() -> None:
    calc = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    frame = mix(n)
    with tempfile.TemporaryDirectory() as folder:
        csv = Path(folder) / "mix.csv"
        frame.to_csv(csv, index=False)
        out = Path(folder) / "out.tsv"
        batch = best_of(3, lambda: subprocess.run([calc, "-q", "--jobs", "1", "-o", str(out),
                                                    str(csv)], check=True,
                                                   stderr=subprocess.DEVNULL))
        results = kalvoren.calculate(frame, jobs=1)
        assert len(results) == len(pd.read_csv(out, sep="\t", usecols=[0]))
    python_one = best_of(3, lambda: kalvoren.calculate(frame, jobs=1))
    python_all = best_of(3, lambda: kalvoren.calculate(frame))
    print(f"{n} rows, {sum(frame['Opx_SiO2'] > 0) / n:.0%} with an orthopyroxene; "
          "rows/s by wall clock and by processor time")
    for label, (wall, cpu) in (("kalvoren-calc --jobs 1, CSV to TSV", batch),
                               ("kalvoren.calculate(frame, jobs=1)", python_one),
                               (f"kalvoren.calculate(frame), jobs={kalvoren._kalvoren.default_jobs()}",
                                python_all)):
        print(f"{label:40} {n / wall:10,.0f} wall {n / cpu:10,.0f} processor")
    print(f"calculate(jobs=1) against the batch tool: {python_one[0] / batch[0] - 1:+.0%} "
          f"wall-clock time, {python_one[1] / batch[1] - 1:+.0%} processor time")

if __name__ == "__main__":
    main()
