"""Diagrams as the batch tool draws them, the tables of methods and checks, and the example."""

import os
import subprocess
import sys

import pytest

import kalvoren
from kalvoren import _kalvoren
from conftest import PUBLISHED, SOURCE_DIR, run_calc


def test_a_diagram_is_the_batch_tools_drawing(tmp_path):
    path = PUBLISHED / "pairs_lepr_wet_01.csv"
    done = run_calc("-q", "-o", str(tmp_path / "r.tsv"), "--diagrams", str(tmp_path),
                    "--colour-by", "TP08Eq32d_Cpx_C", str(path))
    assert done.returncode == 0, done.stderr
    results = kalvoren.calculate(path)
    for name in ("QJ", "WOENFS5kb", "AlIVAlVI"):
        drawn = kalvoren.diagram(results, name, colour_by="TP08Eq32d_Cpx_C")
        assert drawn._repr_svg_() == (tmp_path / f"{name}.svg").read_text(encoding="utf-8")


def test_a_filtered_frame_draws_only_its_rows():
    results = kalvoren.calculate(PUBLISHED / "pairs_lepr_wet_01.csv")
    passing = results[results["checks"] == ""]
    assert 0 < len(passing) < len(results)
    whole = kalvoren.diagram(results, "qj.svg").svg
    part = kalvoren.diagram(passing, "QJ").svg
    assert part != whole
    # The same rows calculated on their own draw the same picture.
    alone = kalvoren.calculate(passing[_kalvoren.input_columns()])
    assert kalvoren.diagram(alone, "QJ").svg == part


def test_diagrams_save_as_svg_pdf_and_png(tmp_path):
    results = kalvoren.calculate(PUBLISHED / "cpx_kilauea2018_01.csv")
    drawn = kalvoren.diagram(results, "WOENFS1")
    for suffix, magic in ((".svg", b"<"), (".pdf", b"%PDF"), (".png", b"\x89PNG")):
        target = tmp_path / f"wo{suffix}"
        drawn.save(target)
        assert target.read_bytes().startswith(magic)
    low = drawn.to_bytes("png", dpi=72)
    assert len(low) < len((tmp_path / "wo.png").read_bytes())
    with pytest.raises(ValueError, match="svg, pdf or png"):
        drawn.save(tmp_path / "wo.gif")
    with pytest.raises(ValueError, match="QJ"):
        kalvoren.diagram(results, "nonesuch")
    with pytest.raises(ValueError, match="colour_by"):
        kalvoren.diagram(results, "QJ", colour_by="nonesuch")
    with pytest.raises(ValueError, match="input columns"):
        kalvoren.diagram(results[["Sample_Cpx"]], "QJ")
    assert len(kalvoren.diagram_names()) == 19


def test_pt_diagram_with_ellipses_and_without_title_or_caption():
    results = kalvoren.calculate(PUBLISHED / "cpx_kilauea2018_01.csv")
    bars = kalvoren.diagram(results, "PT").svg
    ellipses = kalvoren.diagram(results, "PT", uncertainty={"draws": 20, "seed": 5},
                                crust_density=3.0).svg
    assert '<g class="error-ellipses">\n</g>' in bars
    assert '<g class="error-ellipses">\n<polygon' in ellipses
    assert "3.00 g/cm³" in ellipses and "2.70 g/cm³" in bars
    bare = kalvoren.diagram(results, "QJ", title=False, caption=False).svg
    assert 'class="title"' not in bare and 'class="caption"' not in bare
    with pytest.raises(ValueError, match="pt_pairing"):
        kalvoren.diagram(results, "PT", pt_pairing="39+37")
    with pytest.raises(ValueError, match="crust_density"):
        kalvoren.diagram(results, "PT", crust_density=0.2)


def test_methods_cite_every_method_and_name_its_column():
    table = kalvoren.methods()
    columns = {name for name, kind in _kalvoren.result_columns("names") if kind == "number"}
    assert set(table["column"]) <= columns
    assert table["citation"].str.len().gt(0).all(), table.loc[table["citation"] == "", "method"]
    assert set(table["estimates"]) == {"pressure", "temperature"}
    assert table["published_error"].str.len().gt(0).all()
    checks = kalvoren.checks()
    assert checks["code"].is_unique
    # Every code a method's range names is a check.
    assert set(code for codes in table["range_checks"] for code in codes) <= set(checks["code"])
    assert checks["sentence"].str.endswith(".").all()
    assert checks["sources"].map(len).gt(0).all()


def test_the_example_runs(tmp_path):
    script = SOURCE_DIR / "examples" / "python" / "calculate_and_plot.py"
    # The package under test, wherever it was imported from.
    env = dict(os.environ, PYTHONPATH=os.path.dirname(os.path.dirname(kalvoren.__file__)))
    done = subprocess.run([sys.executable, str(script), str(tmp_path)], capture_output=True,
                          text=True, env=env, cwd=tmp_path, timeout=600)
    assert done.returncode == 0, done.stderr
    assert (tmp_path / "QJ.svg").exists() and (tmp_path / "TiNaAlIV.png").exists()
    assert "analyses calculated" in done.stdout
