"""kalvoren.calculate on a 100,000-row DataFrame of the benchmark mix (62 % Cpx-Opx pairs,
38 % Cpx alone, cycled as batch_bench cycles them), frame to frame, beside kalvoren-calc
--jobs 1 on the same rows written as CSV. Best of three wall-clock runs of each, in rows
per second.

    PYTHONPATH=build-release/python /usr/bin/python3 bench/python_bench.py \
        build-release/cli/kalvoren-calc [ROWS]
"""

import os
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


def best_of(runs: int, action) -> float:
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        action()
        best = min(best, time.perf_counter() - start)
    return best


def main() -> None:
    calc = sys.argv[1]
    n = int(sys.argv[2]) if len(sys.argv) > 2 else 100_000
    frame = mix(n)
    with tempfile.TemporaryDirectory() as folder:
        csv = Path(folder) / "mix.csv"
        frame.to_csv(csv, index=False)
        out = Path(folder) / "out.tsv"
        batch = best_of(3, lambda: subprocess.run([calc, "-q", "--jobs", "1", "-o", str(out),
                                                    str(csv)], check=True))
        results = kalvoren.calculate(frame, jobs=1)
        assert len(results) == len(pd.read_csv(out, sep="\t", usecols=[0]))
    python_one = best_of(3, lambda: kalvoren.calculate(frame, jobs=1))
    python_all = best_of(3, lambda: kalvoren.calculate(frame))
    print(f"{n} rows, {sum(frame['Opx_SiO2'] > 0) / n:.0%} with an orthopyroxene")
    print(f"kalvoren-calc --jobs 1, CSV to TSV:        {n / batch:10,.0f} rows/s")
    print(f"kalvoren.calculate(frame, jobs=1):         {n / python_one:10,.0f} rows/s "
          f"({python_one / batch - 1:+.0%} time against the batch tool)")
    print(f"kalvoren.calculate(frame), jobs={kalvoren._kalvoren.default_jobs()}:           "
          f"{n / python_all:10,.0f} rows/s")


if __name__ == "__main__":
    main()
