"""Kalvoren from Python: read a published workbook, calculate, keep the sound analyses, and draw two diagrams.

    /usr/bin/python3 examples/python/calculate_and_plot.py [OUTPUT_FOLDER]

The workbook is Thermobar's example input of Putirka's experimental Cpx-Opx pairs (three
sheets, P in GPa, T in K; sources in tests/data/published/SOURCES.md).
"""

import sys
from pathlib import Path

import kalvoren

here = Path(__file__).resolve().parent
workbook = here.parents[1] / "tests" / "data" / "published" / "pairs_thermobar_two_pyroxene_input.xlsx"
out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path.cwd()

table = kalvoren.read_table(workbook)
print(table.attrs["description"]["where"])
results = kalvoren.calculate(table)
print(f"{len(results)} analyses calculated")

# Keep the analyses that are whole pyroxene analyses: no check on the Cpx or Opx analysis
# failed (the checks of methods' calibration ranges and of equilibrium may fail).
checks = kalvoren.checks()
analysis_codes = set(checks.loc[checks["about"].str.endswith("analysis"), "code"])
failed = results["checks"].str.split(";").map(lambda codes: set(codes) - {""})
sound = results[failed.map(lambda codes: not codes & analysis_codes)]
print(f"{len(sound)} are sound pyroxene analyses; the checks that failed:")
print(failed.explode().value_counts().to_string())

print(sound[["Sample_Cpx", "Name_Cpx", "P_kbar", "T_C", "PP08_1_CpxOpx_kbar",
             "TP08_1_CpxOpx_C", "checks"]].head().to_string())

kalvoren.diagram(sound, "QJ").save(out / "QJ.svg")
kalvoren.diagram(results, "TiNaAlIV", colour_by="TP08_1_CpxOpx_C").save(out / "TiNaAlIV.png")
print(f"diagrams written to {out}")
