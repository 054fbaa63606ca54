"""read_table, and what the package does with input that is wrong: an exception with a
message, never a crash of the interpreter."""

import io
import math
from pathlib import Path

import numpy as np
import pandas as pd
import pytest

import kalvoren
from conftest import PUBLISHED, SOURCE_DIR, batch_output, run_calc


def test_read_table_takes_the_table_as_the_reader_does():
    path = PUBLISHED / "pairs_putirka2px_spreadsheet.xlsx"
    table = kalvoren.read_table(path)
    d = table.attrs["description"]
    # The spreadsheet's headings stand in row 15 under group headings, P in GPa.
    assert d["heading_row"] == 15
    assert d["sheet"] is not None and d["workbook"]
    assert "clinopyroxene" in d["phases"] and "orthopyroxene" in d["phases"]
    assert all(c["reason"] for c in d["columns"] if not c["used"])
    assert list(table.columns[:3]) == ["input_row", "Sample_Cpx", "SiO2_Cpx"]
    assert table["SiO2_Cpx"].dtype == np.float64 and table["T_C"].dtype == object
    # The CSV twin holds the same analyses, P converted to kbar, without the spreadsheet's
    # first row (an analysis without a sample name).
    twin = kalvoren.read_table(PUBLISHED / "pairs_putirka2px_01.csv")
    assert table["Sample_Cpx"].iloc[0] == ""
    table = table.iloc[1:].reset_index(drop=True)
    np.testing.assert_allclose(table["P_kbar"], twin["P_kbar"], rtol=1e-12)
    np.testing.assert_array_equal(table["SiO2_Opx"], twin["SiO2_Opx"])


def test_read_table_takes_file_like_objects():
    path = PUBLISHED / "pairs_lepr_wet_import100.xlsx"
    from_path = kalvoren.read_table(path)
    from_bytes = kalvoren.read_table(io.BytesIO(path.read_bytes()))
    pd.testing.assert_frame_equal(from_bytes, from_path)
    csv = PUBLISHED / "pairs_putirka2px_01.csv"
    from_text = kalvoren.read_table(io.StringIO(csv.read_text(encoding="utf-8")))
    pd.testing.assert_frame_equal(from_text, kalvoren.read_table(csv))


def test_a_table_the_reader_refuses_raises_its_message(tmp_path):
    notes = tmp_path / "notes.csv"
    notes.write_text("Name,Comment\nA,nothing here\n")
    done = run_calc("-q", str(notes))
    with pytest.raises(kalvoren.TableError) as raised:
        kalvoren.read_table(notes)
    # The batch tool's message, word for word.
    assert str(raised.value) in done.stderr.decode()
    assert "notes.csv" in str(raised.value)
    with pytest.raises(kalvoren.TableError, match="No such file"):
        kalvoren.calculate(tmp_path / "missing.csv")
    with pytest.raises(kalvoren.TableError, match="<file-like object>"):
        kalvoren.read_table(io.BytesIO(b"Name,Comment\nA,b\n"))


HOSTILE_CALLS = [
    (lambda: kalvoren.calculate(42), TypeError),
    (lambda: kalvoren.calculate(None), TypeError),
    (lambda: kalvoren.calculate([1, 2, 3]), TypeError),
    (lambda: kalvoren.calculate(pd.DataFrame()), kalvoren.TableError),
    (lambda: kalvoren.calculate(pd.DataFrame({"SiO2": []})), kalvoren.TableError),
    (lambda: kalvoren.calculate(pd.DataFrame({"SiO2": [np.nan, np.nan]})), kalvoren.TableError),
    (lambda: kalvoren.calculate(pd.DataFrame({"Sample": ["a"], "Comment": ["b"]})),
     kalvoren.TableError),
    (lambda: kalvoren.calculate({"SiO2": [51.0, 52.0], "MgO": [15.0]}), ValueError),
    (lambda: kalvoren.calculate({"SiO2": [51.0]}, marks=["fe3Bogus"]), ValueError),
    (lambda: kalvoren.calculate({"SiO2": [51.0]}, marks=[3]), TypeError),
    (lambda: kalvoren.calculate({"SiO2": [51.0]}, jobs=0), ValueError),
    (lambda: kalvoren.calculate({"SiO2": [51.0]}, jobs=10**6), ValueError),
    (lambda: kalvoren.calculate({"SiO2": [51.0]}, jobs="2"), TypeError),
    (lambda: kalvoren.calculate({"SiO2": [51.0]}, headings="headings"), ValueError),
    (lambda: kalvoren.calculate({"SiO2": [51.0]}, uncertainty="monte-carlo"), TypeError),
    (lambda: kalvoren.calculate({"SiO2": [51.0], "input_row": [0]}), ValueError),
    (lambda: kalvoren.read_table(b"/etc/passwd"), TypeError),
    (lambda: kalvoren.read_table(PUBLISHED / "pairs_putirka2px_01.csv", header_row=0),
     ValueError),
    (lambda: kalvoren.read_table(PUBLISHED / "pairs_putirka2px_01.csv", sheet=0), ValueError),
    (lambda: kalvoren.read_table(PUBLISHED / "pairs_lepr_wet_import100.xlsx", sheet="none"),
     kalvoren.TableError),
    (lambda: kalvoren.read_table(PUBLISHED), kalvoren.TableError),
    (lambda: kalvoren.read_table(PUBLISHED / "pairs_putirka2px_01.csv", pair_by="Nothing"),
     kalvoren.TableError),
]


@pytest.mark.parametrize("call, error", HOSTILE_CALLS)
def test_wrong_input_raises_with_a_message(call, error):
    with pytest.raises(error) as raised:
        call()
    assert str(raised.value)


def test_nan_inf_and_huge_strings_are_read_as_a_table_holds_them():
    huge = "x" * (8 << 20)
    frame = pd.DataFrame({
        "Sample": [huge, "inf", "nan"],
        "SiO2": [51.0, 51.0, 51.0],
        "MgO": [np.inf, 15.0, 15.0],
        "CaO": [21.0, -np.inf, np.nan],
        "FeO": ["8.0", "b.d.", huge],
        "T": [1e308, np.nan, -1e308],
    })
    results = kalvoren.calculate(frame)
    assert results["Sample_Cpx"].tolist() == [huge, "inf", "nan"]
    # An infinity and text are cells that are not plain numbers: read by their leading
    # number (none: 0) and reported; a blank is 0 as in any table.
    report = results.attrs["report"]
    assert report["non_numeric_cell_count"] >= 4
    assert results["MgO_Cpx"].tolist() == [0.0, 15.0, 15.0]
    assert results["FeO_Cpx"].tolist() == [8.0, 0.0, 0.0]
    numbers = results.select_dtypes("number").to_numpy()
    assert not np.isinf(numbers).any()


FUZZ_FILES = sorted(p for folder in ("table_reader", "csv_reader", "workbook", "analysis_file")
                    for p in (SOURCE_DIR / "fuzz" / "corpus" / folder).iterdir())


@pytest.mark.parametrize("path", FUZZ_FILES, ids=lambda p: f"{p.parent.name}/{p.name}")
def test_the_fuzz_corpora_raise_or_calculate_as_the_batch_tool(tmp_path, path):
    done = run_calc("-q", "-o", str(tmp_path / "out.tsv"), str(path))
    try:
        text = kalvoren.calculate(path, formatted=True)
    except kalvoren.TableError as e:
        assert done.returncode == 1
        assert str(e) in done.stderr.decode("utf-8", "replace")
        return
    assert done.returncode == 0
    assert text == (tmp_path / "out.tsv").read_bytes().decode("utf-8")
    assert len(kalvoren.calculate(path)) == text.count("\n") - 1


def test_a_file_like_object_of_garbage_raises(tmp_path):
    for data in (b"", b"\x00" * 1000, b"PK\x03\x04" + b"\xff" * 100, bytes(range(256)) * 64):
        with pytest.raises(kalvoren.TableError):
            kalvoren.calculate(io.BytesIO(data))


def test_read_table_pairs_the_rows_as_the_batch_tool(tmp_path):
    export = tmp_path / "export.csv"
    export.write_text("Sample,Mineral,SiO2,TiO2,Al2O3,FeO,MgO,CaO,Na2O\n"
                      "W1,cpx 1,51.7,0.28,8.38,6.69,21.4,11.7,0.64\n"
                      "W1,grt 2,41.2,0.3,22.6,9.9,19.8,5.1,0.02\n"
                      "W1,Opx 3,55.1,0.1,2.5,10.9,30.2,1.0,0.02\n"
                      "W2,Hbl 4,43.5,2.1,11.8,11.1,14.2,11.4,2.4\n"
                      "W2,cpx 5,52.0,0.3,6.1,4.0,16.2,20.1,1.2\n")
    pairs = kalvoren.read_table(export, pair_by="Sample")
    # One pair (W1's Cpx of line 2 with its Opx of line 4); W2's Cpx has no partner.
    assert pairs["input_row"].tolist() == [2]
    assert pairs["Sample_Cpx"].tolist() == ["W1 (row 2)"]
    assert pairs["Sample_Opx"].tolist() == ["W1 (row 4)"]
    assert pairs["SiO2_Cpx"].tolist() == [51.7] and pairs["SiO2_Opx"].tolist() == [55.1]
    assert pairs.attrs["description"]["pairs"] == {
        "column": "Sample", "pairs": 1, "cpx_without_partner": 1, "opx_without_partner": 0}
    assert kalvoren.calculate(pairs, formatted=True) == batch_output(
        tmp_path, export, "--pair-by", "Sample")

    with pytest.raises(kalvoren.TableError, match='headed "Rock"'):
        kalvoren.read_table(export, pair_by="Rock")
    with pytest.raises(TypeError):
        kalvoren.read_table(export, pair_by=3)
