"""calculate() against the batch tool on the repository's published files: the same text,
and values that format to that text; DataFrames in other tools' naming; blanks and texts."""

import io
import math

import numpy as np
import pandas as pd
import pytest

import kalvoren
from kalvoren import _kalvoren
from conftest import PUBLISHED, batch_output

PUBLISHED_FILES = [
    "pairs_lepr_wet_01.csv",
    "pairs_lepr_wet_01.pyx",
    "pairs_putirka2px_01.csv",
    "pairs_putirka2px_spreadsheet.xlsx",
    "pairs_thermobar_two_pyroxene_input.xlsx",
    "pairs_lepr_wet_import100.xls",
    "cpx_kilauea2018_01.csv",
    "cpx_diverse_01.pyx",
    "cpx_nimis_cpxbar_01.pyx",
]


@pytest.mark.parametrize("name", PUBLISHED_FILES)
def test_formatted_is_the_batch_tools_output(tmp_path, name):
    path = PUBLISHED / name
    assert kalvoren.calculate(path, formatted=True) == batch_output(tmp_path, path)


@pytest.mark.parametrize("options, kwargs", [
    (["--grid-headings"], {"headings": "grid"}),
    (["--mark", "fe3Papike", "--mark", "useMgFeOrder"], {"marks": ["fe3Papike", "useMgFeOrder"]}),
    (["--mark", "withoutFourCations", "--jobs", "1"], {"marks": "withoutFourCations", "jobs": 1}),
    (["--sheet", "1", "--header-row", "1"], {"sheet": 1, "header_row": 1}),
])
def test_formatted_follows_the_options_as_the_batch_tool(tmp_path, options, kwargs):
    path = PUBLISHED / "pairs_lepr_wet_import100.xlsx"
    assert kalvoren.calculate(path, formatted=True, **kwargs) == batch_output(tmp_path, path, *options)


def _batch_table(tmp_path, path, *options) -> pd.DataFrame:
    text = batch_output(tmp_path, path, *options)
    return pd.read_csv(io.StringIO(text), sep="\t", dtype=str, keep_default_na=False,
                       quoting=3)


@pytest.mark.parametrize("name", ["pairs_lepr_wet_01.csv", "cpx_diverse_01.pyx",
                                  "pairs_putirka2px_spreadsheet.xlsx"])
def test_values_format_to_the_batch_tools_text(tmp_path, name):
    path = PUBLISHED / name
    results = kalvoren.calculate(path)
    batch = _batch_table(tmp_path, path)
    assert list(results.columns) == list(batch.columns)
    assert len(results) == len(batch)
    assert results["input_row"].tolist() == [int(n) for n in batch["input_row"]]
    for name_, kind in _kalvoren.result_columns("names"):
        if kind == "number":
            column = results[name_]
            assert column.dtype == np.float64, name_
            shown = [_kalvoren.format_value(name_, v) if not math.isnan(v) else ""
                     for v in column]
            assert shown == batch[name_].tolist(), name_
        elif kind in ("text", "checks"):
            assert all(isinstance(v, str) for v in results[name_]), name_
            assert results[name_].tolist() == batch[name_].tolist(), name_


def test_the_column_names_and_kinds_are_the_result_tables():
    names = [name for name, _ in _kalvoren.result_columns("names")]
    assert names[0] == "input_row" and names[212] == "checks"
    assert names[213].startswith("P_Solved_")  # P and T solved together, after the checks
    assert len(names) == len(set(names))
    # Then the values of the pair's equilibrium tests, as numbers.
    assert names[-2:] == ["KD_FeMg_CpxOpx", "dT_TBK90_Ca_CpxOpx_C"]
    results = kalvoren.calculate(PUBLISHED / "pairs_putirka2px_01.csv")
    assert list(results.columns) == names
    assert results["KD_FeMg_CpxOpx"].dtype == np.float64
    assert results["KD_FeMg_CpxOpx"].notna().any()
    # The grid's headings repeat ("Jd"); the frame keeps them all, in order.
    grid = kalvoren.calculate(PUBLISHED / "pairs_putirka2px_01.csv", headings="grid")
    assert list(grid.columns) == [name for name, _ in _kalvoren.result_columns("grid")]
    assert grid.index.name == "input_row"


def _peer_frame(csv: pd.DataFrame) -> pd.DataFrame:
    """The CSV's rows in the naming of the Python thermobarometry peer: SiO2_Cpx, FeOt_Cpx
    (all iron as FeO), Sample_ID_Cpx, P_kbar, T_K."""
    frame = pd.DataFrame()
    for phase in ("Cpx", "Opx"):
        frame[f"Sample_ID_{phase}"] = csv[f"{phase}_Sample"]
        for column in csv.columns:
            if column.startswith(phase + "_") and column != f"{phase}_Sample":
                oxide = column[len(phase) + 1:]
                if oxide == "Fe2O3":
                    continue
                frame[("FeOt" if oxide == "FeO" else oxide) + "_" + phase] = csv[column]
    frame["P_kbar"] = csv["P_kbar"]
    frame["T_K"] = csv["T_C"] + 273.15
    return frame


def test_a_frame_in_the_peers_naming_gives_the_csvs_results():
    path = PUBLISHED / "pairs_lepr_wet_01.csv"
    csv = pd.read_csv(path)
    # All iron is given as FeO in this file, so FeOt stands for the same numbers.
    assert csv["Cpx_Fe2O3"].isna().all() and csv["Opx_Fe2O3"].isna().all()
    from_csv = kalvoren.calculate(path)
    from_frame = kalvoren.calculate(_peer_frame(csv))
    assert len(from_frame) == len(from_csv)
    # The frame's rows are numbered from 1, the CSV's by their lines (the heading is line 1).
    assert (from_frame["input_row"].to_numpy() + 1 == from_csv["input_row"].to_numpy()).all()
    assert from_frame.index.tolist() == list(range(len(csv)))
    for name, kind in _kalvoren.result_columns("names"):
        if kind == "number":
            # T came through kelvin: the last bits of T-dependent values may differ.
            np.testing.assert_allclose(from_frame[name], from_csv[name], rtol=1e-9,
                                       atol=1e-9, equal_nan=True, err_msg=name)
        elif kind != "row" and name != "T_C":
            assert from_frame[name].tolist() == from_csv[name].tolist(), name
    np.testing.assert_allclose(from_frame["T_C"].astype(float), csv["T_C"], rtol=1e-12)


def test_a_dict_of_arrays_and_a_read_table_frame_are_taken_too():
    path = PUBLISHED / "pairs_putirka2px_01.csv"
    from_path = kalvoren.calculate(path)
    table = kalvoren.read_table(path)
    # read_table's input_row numbers the rows, so the results keep the file's lines.
    from_table = kalvoren.calculate(table)
    pd.testing.assert_frame_equal(from_table.reset_index(drop=True), from_path)
    as_dict = {c: table[c].to_numpy() for c in table.columns if c != "input_row"}
    from_dict = kalvoren.calculate(as_dict)
    numbers = [n for n, k in _kalvoren.result_columns("names") if k == "number"]
    pd.testing.assert_frame_equal(from_dict[numbers].reset_index(drop=True),
                                  from_path[numbers])


def test_blank_values_are_nan_and_texts_stay_texts(tmp_path):
    csv = tmp_path / "samples.csv"
    csv.write_text(
        "Sample,SiO2,TiO2,Al2O3,FeO,MnO,MgO,CaO,Na2O,T\n"
        "1E3,51.5,0.5,3.0,8.0,0.2,15.0,21.0,0.4,1100\n"
        "007,51.5,0.5,3.0,8.0,0.2,15.0,21.0,0.4,\n")
    for results in (kalvoren.calculate(csv),
                    kalvoren.calculate(pd.DataFrame({
                        "Sample": ["1E3", "007"], "SiO2": [51.5, 51.5], "TiO2": [0.5, 0.5],
                        "Al2O3": [3.0, 3.0], "FeO": [8.0, 8.0], "MnO": [0.2, 0.2],
                        "MgO": [15.0, 15.0], "CaO": [21.0, 21.0], "Na2O": [0.4, 0.4],
                        "T": ["1100", None]}))):
        assert results["Sample_Cpx"].tolist() == ["1E3", "007"]
        assert results["Sample_Cpx"].dtype == object
        # T as entered; the empty one is the run's default.
        assert results["T_C"].tolist() == ["1100", "900"]
        # No orthopyroxene: its values and the pair results are blank, not 0.
        assert results["SiO2_Opx"].isna().all()
        assert results["TP08_1_CpxOpx_C"].isna().all()
        assert results["Sample_Opx"].tolist() == ["", ""]
        # A sum of what was given: 51.5 + 0.5 + 3 + 8 + 0.2 + 15 + 21 + 0.4 = 99.6.
        assert results["Total_Cpx"].tolist() == pytest.approx([99.6, 99.6])
        assert results["P_kbar"].tolist() == [5.0, 5.0]  # the default, as the row shows it


def test_every_number_of_workers_gives_the_same_frame():
    path = PUBLISHED / "pairs_lepr_wet_01.pyx"
    one = kalvoren.calculate(path, jobs=1)
    pd.testing.assert_frame_equal(kalvoren.calculate(path, jobs=3), one)


def test_the_frame_keeps_its_index_on_the_rows_calculated():
    frame = pd.DataFrame({"SiO2": [51.0, None, 52.0], "MgO": [15.0, 16.0, 15.5],
                          "CaO": [21.0, 20.0, 20.5], "FeO": [8.0, 8.0, 8.0]},
                         index=["a", "b", "c"])
    results = kalvoren.calculate(frame)
    assert results.index.tolist() == ["a", "c"]
    assert results["input_row"].tolist() == [1, 3]
    assert results.attrs["report"]["rows_without_silica"] == 1
    assert results.attrs["marks"] == ["fourCations", "fe3Droop", "lindsleyAugite"]


def test_the_description_says_what_each_column_was_taken_for():
    frame = pd.DataFrame({"SiO2_Cpx": [51.0], "MgO_Cpx": [15.0], "CaO_Cpx": [21.0],
                          "SiO2_Liq": [50.0], "P2O5_Cpx": [0.1]})
    d = kalvoren.calculate(frame).attrs["description"]
    used = {c["heading"]: c["used"] for c in d["columns"]}
    assert used == {"SiO2_Cpx": True, "MgO_Cpx": True, "CaO_Cpx": True, "SiO2_Liq": False,
                    "P2O5_Cpx": False}
    assert all(c["reason"] for c in d["columns"] if not c["used"])
    assert d["phases"] == ["clinopyroxene"]


# The Monte Carlo of the analysis, as --mc and --seed: the same text as the batch tool, and
# the same numbers for any number of workers.
@pytest.mark.parametrize("name", ["pairs_lepr_wet_01.csv", "cpx_kilauea2018_01.csv"])
def test_uncertainty_is_the_batch_tools_monte_carlo(tmp_path, name):
    path = PUBLISHED / name
    asked = {"draws": 25, "seed": 7}
    expected = batch_output(tmp_path, path, "--mc", "25", "--seed", "7")
    assert kalvoren.calculate(path, uncertainty=asked, formatted=True) == expected
    results = kalvoren.calculate(path, uncertainty=asked, jobs=1)
    batch = _batch_table(tmp_path, path, "--mc", "25", "--seed", "7")
    assert list(results.columns) == list(batch.columns)
    # The Monte Carlo's columns, after all the others, are numbers.
    spread = list(results.columns)[len(_kalvoren.result_columns("names")):]
    assert spread and all(results[c].dtype == np.float64 for c in spread)
    for column in spread:
        for value, text in zip(results[column], batch[column]):
            if text == "":
                # Blank, or a zero that the whole-number format writes as nothing.
                assert math.isnan(value) or value == 0, column
            else:
                assert value == pytest.approx(float(text.replace(",", "")), abs=0.5), column
    pd.testing.assert_frame_equal(results,
                                  kalvoren.calculate(path, uncertainty=asked, jobs=2))


def test_uncertainty_is_off_by_default_and_refuses_what_it_cannot_take():
    path = PUBLISHED / "cpx_kilauea2018_01.csv"
    plain = kalvoren.calculate(path)
    assert list(plain.columns) == [name for name, _ in _kalvoren.result_columns("names")]
    for wrong in (0, -3, 2.5, "many", {"draws": 10, "sigma": 1}, {"seed": -1}):
        with pytest.raises(TypeError):
            kalvoren.calculate(path, uncertainty=wrong)
