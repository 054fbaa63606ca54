#!/usr/bin/env python3
"""Writes labelled_phases.csv: labelled mineral analyses for measuring the NOT_PYROXENE check.

Run by hand from the sources named in SOURCES.md (not part of the build):
  make_phases.py LEPR_ALLPHASES.csv GLASSES.csv CPX_CSV_FOLDER > labelled_phases.csv
"""
import csv
import glob
import os
import sys
import zlib

OXIDES = ["SiO2", "TiO2", "Al2O3", "Cr2O3", "FeO", "MnO", "NiO", "MgO", "CaO", "Na2O", "K2O"]
# At most this many rows of each label, evenly spaced through the source (every row when
# fewer): enough for the rates, small enough to keep in the repository.
CAP = {"Clinopyroxene": 1600, "Orthopyroxene": 900, "Glass": 1200}
DEFAULT_CAP = 600


def num(x):
    try:
        v = float(x)
    except (TypeError, ValueError):
        return 0.0
    return v if v == v and v > 0 else 0.0


def part(key):
    # A fixed split by the row's own text: "set" rows tune the check, "measure" rows report.
    return "set" if zlib.crc32(key.encode()) % 2 == 0 else "measure"


def evenly(rows, n):
    if len(rows) <= n:
        return rows
    step = len(rows) / n
    return [rows[int(i * step)] for i in range(n)]


def emit(out, phase, kind, source, values, unread=0.0):
    # `unread`: oxides of the analysis the program does not read (P2O5), counted in the
    # total that tells a complete analysis from a partial one.
    total = sum(values) + unread
    if not (85.0 <= total <= 102.5):
        return  # not a complete analysis (a partial one, or a typing error)
    text = ",".join("%.2f" % v if v else "" for v in values)
    key = phase + kind + source + text
    out.append([phase, kind, source, part(key)] + [("%.2f" % v if v else "") for v in values])


def main():
    lepr, glasses, cpx_folder = sys.argv[1:4]
    rows = []
    by_label = {}
    for r in csv.DictReader(open(lepr, encoding="utf-8")):
        label = r["Mineral"]
        if label == "Zircon":
            continue  # its ZrO2 is not in the compilation: only SiO2 is left
        v = [num(r.get(o if o != "FeO" else "FeOt")) for o in OXIDES]
        by_label.setdefault(label, []).append((r["entity_id"], v, num(r.get("P2O5"))))
    for r in csv.DictReader(open(glasses, encoding="utf-8")):
        v = [num(r.get(o if o != "FeO" else "FeOt")) for o in OXIDES]
        by_label.setdefault("Glass", []).append((r["Sample Name"], v, num(r.get("P2O5"))))
    for label in sorted(by_label):
        for ident, v, p2o5 in evenly(by_label[label], CAP.get(label, DEFAULT_CAP)):
            kind = "pyroxene" if label in ("Clinopyroxene", "Orthopyroxene") else "other"
            source = ("LEPR " if label != "Glass" else "glass ") + ident.replace(",", " ").strip()
            emit(rows, label, kind, source, v, p2o5)

    # The pyroxenes easy to mistake for other phases, from the project's Cpx collection.
    seen = set()
    for path in sorted(glob.glob(os.path.join(cpx_folder, "cpx_*.csv"))):
        for r in csv.DictReader(open(path, encoding="latin-1")):
            name = r["Cpx_Sample"].replace(",", " ").replace('"', "").strip()
            if name in seen:
                continue
            g = lambda o: num(r.get("Cpx_" + o))
            fe = g("FeO") + 0.89981 * g("Fe2O3")
            v = [g(o) if o != "FeO" else fe for o in OXIDES]
            if sum(v) == 0:
                continue
            si, ti, al, ca, na = g("SiO2"), g("TiO2"), g("Al2O3"), g("CaO"), g("Na2O")
            mg = g("MgO")
            label = None
            if na >= 9 and fe >= 20:
                label = "aegirine"
            elif na >= 4 and al >= 5 and ca >= 8:
                label = "omphacite"
            elif si < 45 and al >= 10 and ca >= 20:
                label = "fassaite"
            elif ti >= 3:
                label = "Ti-rich augite"
            elif 2.5 <= ca <= 8 and mg >= 8:
                label = "pigeonite"
            if label:
                seen.add(name)
                emit(rows, label, "pyroxene", name, v)

    # Johannsenite, which no compilation above holds: its end-member CaMnSi2O6 and
    # Jo50Hd50, oxide weights from the formula (SOURCES.md gives the arithmetic).
    rows.append(["johannsenite", "pyroxene", "CaMnSi2O6 end-member", "measure",
                 "48.61", "", "", "", "", "28.70", "", "", "22.69", "", ""])
    rows.append(["johannsenite", "pyroxene", "CaMn0.5Fe0.5Si2O6", "measure",
                 "48.53", "", "", "", "14.51", "14.32", "", "", "22.65", "", ""])

    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["phase", "kind", "source", "part"] + OXIDES)
    w.writerows(rows)


if __name__ == "__main__":
    main()
