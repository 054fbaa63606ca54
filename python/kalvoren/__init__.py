"""Kalvoren from Python: clinopyroxene and orthopyroxene analyses calculated by the same
C++ engine as the desktop program and the batch tool ``kalvoren-calc``.

    >>> import kalvoren
    >>> results = kalvoren.calculate("analyses.xlsx")        # or a DataFrame
    >>> passing = results[results["checks"] == ""]
    >>> kalvoren.diagram(passing, "QJ")                        # shown as SVG in a notebook

Functions: :func:`read_table`, :func:`calculate`, :func:`diagram`, :func:`methods`,
:func:`checks`. A table that cannot be read raises :class:`TableError` with the reader's
own message.
"""

from __future__ import annotations

import io
import os
import tempfile
from pathlib import Path
from typing import IO, Any, Iterable, Mapping, Optional, Sequence, Tuple, Union

import numpy as np
import pandas as pd

from . import _kalvoren
from ._kalvoren import TableError

__all__ = [
    "TableError",
    "read_table",
    "calculate",
    "diagram",
    "Diagram",
    "diagram_names",
    "methods",
    "checks",
    "option_names",
]

PathLike = Union[str, "os.PathLike[str]"]
Source = Union[PathLike, IO[bytes], IO[str]]
Data = Union[PathLike, pd.DataFrame, Mapping[str, Any]]

TableError.__doc__ = (
    "A table that cannot be read as it stands, or from which nothing can be calculated. "
    "The message is the reader's own: it names the table, says why and what to do."
)


def option_names() -> list[str]:
    """The calculation options ``calculate(marks=...)`` takes, as ``kalvoren-calc --mark``
    takes them: fourCations, withoutFourCations, fe3Droop, ..."""
    return list(_kalvoren.option_names())


# ---------------------------------------------------------------- reading tables


def _file_path(source: Source, scratch: list[str]) -> tuple[str, str]:
    """The path to read and the name to give in messages. A file-like object is written to a
    scratch file (removed by the caller) whose suffix tells a workbook from text."""
    if isinstance(source, (str, os.PathLike)):
        path = os.fspath(source)
        if not isinstance(path, str):
            raise TypeError("a path must be text, not bytes")
        return path, path
    read = getattr(source, "read", None)
    if read is None:
        raise TypeError(
            f"expected a path or a file-like object, not {type(source).__name__}")
    data = read()
    if isinstance(data, str):
        data = data.encode("utf-8")
    if not isinstance(data, (bytes, bytearray)):
        raise TypeError("the file-like object gave neither bytes nor text")
    name = getattr(source, "name", None)
    shown = name if isinstance(name, str) else "<file-like object>"
    suffix = Path(name).suffix if isinstance(name, str) else ""
    if not suffix:
        if data[:4] == b"PK\x03\x04":
            suffix = ".xlsx"
        elif data[:4] == b"\xd0\xcf\x11\xe0":
            suffix = ".xls"
        else:
            suffix = ".csv"
    handle, path = tempfile.mkstemp(prefix="kalvoren-", suffix=suffix)
    scratch.append(path)
    with os.fdopen(handle, "wb") as out:
        out.write(data)
    return path, shown


def _reading(source: Source, action):
    scratch: list[str] = []
    try:
        path, shown = _file_path(source, scratch)
        try:
            return action(path)
        except TableError as e:
            if scratch:
                raise TableError(str(e).replace(path, shown)) from None
            raise
    finally:
        for path in scratch:
            try:
                os.remove(path)
            except OSError:
                pass


def _sheet_text(sheet: Union[str, int, None]) -> str:
    if sheet is None:
        return ""
    if isinstance(sheet, bool) or not isinstance(sheet, (str, int)):
        raise TypeError("sheet is a sheet's name or its number from 1")
    if isinstance(sheet, int) and sheet < 1:
        raise ValueError("sheet numbers count from 1")
    return str(sheet)


def _header_row(header_row: Optional[int]) -> int:
    if header_row is None:
        return 0
    if isinstance(header_row, bool) or not isinstance(header_row, (int, np.integer)):
        raise TypeError("header_row is a row number from 1")
    if header_row < 1:
        raise ValueError("header_row counts from 1")
    return int(header_row)


def read_table(source: Source, sheet: Union[str, int, None] = None,
               header_row: Optional[int] = None, pair_by: Optional[str] = None,
               positional: bool = False) -> pd.DataFrame:
    """The analyses of a table as Kalvoren's reader takes them.

    ``source`` is a path or a file-like object: a workbook (.xlsx, .xls, .ods) or a text
    table (.csv, .tsv, .txt), read by the same reader as ``kalvoren-calc`` and the desktop
    program's Import Table (headings such as ``SiO2``, ``SiO2_Cpx``, ``SIO2(WT%)``,
    ``FeOt``, ``P_GPa``, ``T_K`` are recognised; units are converted).

    Returns one row per analysis: ``input_row`` (the sheet row or text line), ``Sample_Cpx``,
    the 18 clinopyroxene oxides (wt%), ``P_kbar`` (NaN where the row gives none), ``T_C``
    as entered (text), ``Sample_Opx`` and the orthopyroxene oxides (NaN without an
    orthopyroxene). ``.attrs["description"]`` says what the reader found: the sheet, the
    heading row, each column's reading or why it is not used, and the phases.

    ``sheet``: a sheet's name or number from 1 (default: the one holding the analyses);
    ``header_row``: the heading row from 1 (default: found). The frame can be given to
    :func:`calculate` as it is.

    ``pair_by``: the heading of a column (``"Sample"``) by which clinopyroxene and
    orthopyroxene rows of one long table, or of a workbook's sheet named for orthopyroxene
    beside the one read, are paired, as ``kalvoren-calc --pair-by`` pairs them: each Cpx row
    with each Opx row of the same text, one row per pair, the samples named by their rows
    ("W1 (row 2)"). ``.attrs["description"]["pairs"]`` counts the pairs and the rows left
    without a partner.
    """
    if pair_by is not None and (not isinstance(pair_by, str) or not pair_by.strip()):
        raise TypeError("pair_by is the heading of the column to pair the rows by, "
                        "such as 'Sample'")
    sheet_text = _sheet_text(sheet)
    row = _header_row(header_row)

    def action(path: str):
        return _kalvoren.read_table(path, sheet_text, row, bool(positional), pair_by or "")

    table = _reading(source, action)
    frame = pd.DataFrame({name: (np.asarray(values) if kind != "text" else
                                 pd.Series(values, dtype=object))
                          for name, kind, values in zip(table["names"], table["kinds"],
                                                        table["values"])})
    frame.attrs["description"] = table["description"]
    return frame


# ---------------------------------------------------------------- calculating


def _marks(marks: Union[str, Iterable[str]]) -> list[str]:
    if isinstance(marks, str):
        marks = [marks]
    try:
        names = list(marks)
    except TypeError:
        raise TypeError("marks is a list of option names, such as ['fe3Papike']") from None
    for name in names:
        if not isinstance(name, str):
            raise TypeError("marks is a list of option names, such as ['fe3Papike']")
    return names


def _jobs(jobs: Optional[int]) -> int:
    if jobs is None:
        return _kalvoren.default_jobs()
    if isinstance(jobs, bool) or not isinstance(jobs, (int, np.integer)):
        raise TypeError("jobs is a number of threads, 1 to 256")
    return int(jobs)


def _text_cells(values: Any) -> list[str]:
    """A column of any dtype but numbers, as the texts a table's cells would hold."""
    out = []
    for v in values:
        if v is None or (isinstance(v, float) and np.isnan(v)) or v is pd.NA or v is pd.NaT:
            out.append("")
        elif isinstance(v, str):
            out.append(v)
        elif isinstance(v, bytes):
            out.append(v.decode("utf-8", "replace"))
        elif isinstance(v, (float, np.floating)):
            out.append(repr(float(v)) if np.isfinite(v) else ("inf" if v > 0 else "-inf"))
        else:
            out.append(str(v))
    return out


def _frame_columns(frame: pd.DataFrame) -> tuple[list[tuple[str, Any]], list[int]]:
    """The frame's columns as the engine takes them, and its row numbers: an ``input_row``
    column (as :func:`read_table` gives) numbers the rows; otherwise they count from 1."""
    columns: list[tuple[str, Any]] = []
    row_numbers: list[int] = []
    for position in range(frame.shape[1]):
        heading = frame.columns[position]
        series = frame.iloc[:, position]
        if isinstance(heading, tuple):
            heading = " ".join(str(h) for h in heading if str(h) != "")
        heading = str(heading)
        if heading == "input_row" and not row_numbers and pd.api.types.is_integer_dtype(series):
            numbers = series.to_numpy()
            if len(numbers) and (numbers.min() < 1 or numbers.max() > 2**31 - 1):
                raise ValueError("input_row must hold row numbers from 1")
            row_numbers = [int(n) for n in numbers]
            continue
        if (pd.api.types.is_numeric_dtype(series) and not pd.api.types.is_bool_dtype(series)
                and not pd.api.types.is_complex_dtype(series)):
            values = series.to_numpy(dtype=np.float64, na_value=np.nan)
        else:
            values = _text_cells(series.to_numpy(dtype=object))
        columns.append((heading, values))
    return columns, row_numbers


def _as_frame(data: Any) -> pd.DataFrame:
    if isinstance(data, pd.DataFrame):
        return data
    if isinstance(data, Mapping):
        try:
            return pd.DataFrame(dict(data))
        except ValueError as e:
            raise ValueError(f"the dict of arrays is not a table: {e}") from None
    raise TypeError(
        f"expected a path, a DataFrame or a dict of arrays, not {type(data).__name__}")


def _results_frame(out: dict, index: Optional[pd.Index]) -> pd.DataFrame:
    """A DataFrame of the run's results, its columns in the result table's order: numbers as
    float64 (NaN where blank), texts as str."""
    columns = out["columns"]
    number_names = [name for name, kind in columns if kind == "number"]
    frame = pd.DataFrame(out["numbers"].T, columns=number_names, copy=False)
    texts = iter(out["texts"])
    for position, (name, kind) in enumerate(columns):
        if kind == "number":
            continue
        if kind == "row":
            values: Any = out["input_row"]
        elif kind == "checks":
            values = pd.Series(out["checks"], dtype=object)
        else:
            values = pd.Series(next(texts), dtype=object)
        frame.insert(position, name, values, allow_duplicates=True)
    if index is not None:
        frame.index = index
    elif not any(kind == "row" for _, kind in columns):
        frame.index = pd.Index(out["input_row"], name="input_row")
    return frame


# The batch tool's defaults for --mc and --seed.
_DEFAULT_DRAWS = _kalvoren.DEFAULT_DRAWS
_DEFAULT_SEED = _kalvoren.DEFAULT_SEED


def _uncertainty(uncertainty: Any) -> Tuple[int, int]:
    """The draws and seed of the Monte Carlo that ``uncertainty`` asks for."""
    if uncertainty is None or uncertainty is False:
        return 0, _DEFAULT_SEED
    if uncertainty is True:
        return _DEFAULT_DRAWS, _DEFAULT_SEED
    if isinstance(uncertainty, Mapping):
        unknown = set(uncertainty) - {"draws", "seed"}
        if unknown:
            raise TypeError(f"uncertainty takes draws and seed, not {sorted(unknown)}")
        draws = uncertainty.get("draws", _DEFAULT_DRAWS)
        seed = uncertainty.get("seed", _DEFAULT_SEED)
    else:
        draws, seed = uncertainty, _DEFAULT_SEED
    if isinstance(draws, bool) or not isinstance(draws, (int, np.integer)) or draws < 1:
        raise TypeError("uncertainty's draws is a whole number from 1")
    if (isinstance(seed, bool) or not isinstance(seed, (int, np.integer))
            or not 0 <= seed < 2**64):
        raise TypeError("uncertainty's seed is a whole number from 0 below 2**64")
    return int(draws), int(seed)


def calculate(data: Data, marks: Union[str, Iterable[str]] = (), uncertainty: Any = None,
              jobs: Optional[int] = None, headings: str = "names", formatted: bool = False,
              sheet: Union[str, int, None] = None, header_row: Optional[int] = None,
              positional: bool = False) -> Union[pd.DataFrame, str]:
    """Calculates every analysis of a table: structural formula, Fe3+, sites, end-members,
    order-disorder, activities, IMA name and modifiers, barometers and thermometers, checks.

    ``data``: a path (or file-like object) read as :func:`read_table` reads it; a DataFrame;
    or a dict of arrays. Column headings are recognised as in a file, so a frame in the
    naming of other pyroxene tools (``SiO2_Cpx``, ``FeOt_Cpx``, ``Sample_ID_Cpx``,
    ``P_kbar``, ``T_K``) works as it is; numbers are taken at full precision and text cells
    are read as a table's cells are.

    Returns a DataFrame with ``input_row``, the 211 result columns under their machine names
    (``SiO2_Cpx``, ``Si_T_Cpx``, ``TP08Eq32d_Cpx_C``, ...) and ``checks`` (the codes of the
    checks the row failed, joined by ``;``; see :func:`checks`). Numeric columns are float64
    at full precision, NaN where the value is blank; text columns hold str. A frame given
    keeps its index on the rows calculated. ``.attrs`` holds ``marks`` (the options in
    force), ``report`` (rows calculated and passed over, defaults used, cells that were not
    plain numbers) and ``description`` (what each column was taken for).

    ``marks``: calculation options (:func:`option_names`), as ``kalvoren-calc --mark``.
    ``jobs``: threads that calculate (default: one per core), as ``--jobs``; the result is
    the same for any number. ``headings="grid"`` labels the columns with the results
    screen's headings instead. ``formatted=True`` returns instead the exact text (TSV) that
    ``kalvoren-calc`` writes for the same rows.

    ``uncertainty``: the Monte Carlo of the analysis, as ``kalvoren-calc --mc N --seed S``:
    ``None`` (the default) for none; ``True`` for 1000 draws per row; a number of draws; or
    a dict ``{"draws": N, "seed": S}``. It adds the spread of every solved P and T and of
    every barometer and thermometer as columns after the others; the same seed gives the
    same numbers for any ``jobs``.
    """
    draws, seed = _uncertainty(uncertainty)
    if not isinstance(headings, str):
        raise TypeError('headings is "names" or "grid"')
    request = _kalvoren.RunRequest()
    request.marks = _marks(marks)
    request.jobs = _jobs(jobs)
    request.headings = headings
    request.values = not formatted
    request.text = bool(formatted)
    request.draws = draws
    request.seed = seed

    index: Optional[pd.Index] = None
    if isinstance(data, (str, os.PathLike)) or hasattr(data, "read"):
        sheet_text = _sheet_text(sheet)
        row = _header_row(header_row)

        def action(path: str):
            return _kalvoren.calculate_path(path, sheet_text, row, bool(positional), request)

        out = _reading(data, action)
    else:
        frame = _as_frame(data)
        columns, row_numbers = _frame_columns(frame)
        out = _kalvoren.calculate_columns(columns, row_numbers, "the DataFrame", request)
        if not formatted:
            positions = (np.arange(len(frame)) if not row_numbers else None)
            if positions is not None:
                index = frame.index[out["input_row"] - 1]
            else:
                where = {n: i for i, n in enumerate(row_numbers)}
                index = frame.index[[where[n] for n in out["input_row"]]]
    if formatted:
        return out["text"]
    results = _results_frame(out, index)
    results.attrs["marks"] = list(out["report"]["marks"])
    results.attrs["report"] = out["report"]
    results.attrs["description"] = out["description"]
    return results


# ---------------------------------------------------------------- diagrams


def diagram_names() -> pd.DataFrame:
    """The nineteen diagrams :func:`diagram` draws: name (as ``kalvoren-calc --diagrams``
    names their files) and caption."""
    return pd.DataFrame(_kalvoren.diagram_names(), columns=["name", "caption"])


class Diagram:
    """A diagram drawn by Kalvoren's own diagram code. A notebook shows it as SVG;
    :meth:`save` writes it as SVG, PDF (text kept as text) or PNG."""

    def __init__(self, name: str, svg: str) -> None:
        self.name = name
        self.svg = svg

    def _repr_svg_(self) -> str:
        return self.svg

    def __repr__(self) -> str:
        return f"<kalvoren.Diagram {self.name}>"

    def to_bytes(self, format: str = "svg", dpi: float = 300.0) -> bytes:
        """The diagram as the contents of an SVG, PDF or PNG file (``dpi``: PNG only)."""
        return _kalvoren.export_svg(self.svg, format, float(dpi))

    def save(self, path: PathLike, format: Optional[str] = None, dpi: float = 300.0) -> None:
        """Writes the diagram to ``path``; the format is ``format`` or the path's extension
        (.svg, .pdf, .png)."""
        path = os.fspath(path)
        fmt = format or Path(path).suffix.lstrip(".") or "svg"
        data = self.to_bytes(fmt, dpi)
        folder = os.path.dirname(os.path.abspath(path))
        handle, scratch = tempfile.mkstemp(prefix=".kalvoren-", dir=folder)
        try:
            with os.fdopen(handle, "wb") as out:
                out.write(data)
            # A scratch file is private; the diagram gets a new file's usual permissions.
            mask = os.umask(0)
            os.umask(mask)
            os.chmod(scratch, 0o666 & ~mask)
            os.replace(scratch, path)
        except BaseException:
            try:
                os.remove(scratch)
            except OSError:
                pass
            raise


def diagram(results: pd.DataFrame, name: str, colour_by: Optional[str] = None,
            uncertainty: Any = None, pt_pairing: str = "recommended",
            crust_density: float = 2.7, title: bool = True, caption: bool = True) -> Diagram:
    """One of the nineteen diagrams (:func:`diagram_names`: ``QJ``, ``WOENFS1``,
    ``QJDAE1``, ``AlIVAlVI``, ``WOENFS5kb``, ..., ``PT``) drawn from the rows of ``results`` (a
    frame from :func:`calculate`, filtered or not), as ``kalvoren-calc --diagrams`` draws
    it. ``colour_by`` colours the points by a result column (``TP08Eq32d_Cpx_C``), with a
    colour bar; points without a value are grey. The P-T diagram (``PT``) draws 1σ error
    ellipses from the Monte Carlo that ``uncertainty`` asks for (as in :func:`calculate`;
    without it, bars of the methods' published errors), the pairing ``pt_pairing``
    (``recommended``, ``32a32d``, ``NT00``, ``38_36``, ``39_37``) and a depth axis for
    ``crust_density`` g/cm³. ``title`` and ``caption`` False leave them out."""
    if not isinstance(results, pd.DataFrame):
        raise TypeError("results is a DataFrame from kalvoren.calculate")
    if not isinstance(name, str):
        raise TypeError("name is a diagram's name, such as 'QJ'")
    if colour_by is not None and not isinstance(colour_by, str):
        raise TypeError("colour_by is a result column's name")
    wanted = _kalvoren.input_columns()
    missing = [c for c in wanted if c not in results.columns]
    if missing:
        raise ValueError("results lacks the input columns of kalvoren.calculate: "
                         + ", ".join(missing[:5]) + (", ..." if len(missing) > 5 else ""))
    inputs = results.loc[:, wanted]
    inputs = inputs.loc[:, ~inputs.columns.duplicated()]
    columns, _ = _frame_columns(inputs)
    marks = results.attrs.get("marks", [])
    draws, seed = _uncertainty(uncertainty)
    svg = _kalvoren.diagram_svg(columns, list(marks), name, colour_by or "", draws, seed,
                                str(pt_pairing), float(crust_density), bool(title),
                                bool(caption))
    return Diagram(name, svg)


# ---------------------------------------------------------------- methods and checks


def methods() -> pd.DataFrame:
    """The barometers and thermometers: ``method`` (the label of the results screen),
    ``column`` (its result column), what it ``estimates`` and in which ``unit``, what it
    ``needs``, its ``citation``, its ``calibration_range`` (the checks that test it, with
    their sources) and ``range_checks`` (their codes), the ``published_error`` (and
    ``published_sigma`` where the publication gives one) and the accuracy measured on the
    bundled experiments (``measured_n``, ``measured_mean``, ``measured_sd``, and the same
    for the rows that pass the checks)."""
    return pd.DataFrame(_kalvoren.methods())


def checks() -> pd.DataFrame:
    """The checks made on every row: ``code`` (as the ``checks`` column of the results
    shows it), what it is ``about``, its ``sentence`` (the thresholds with their sources and
    what a failure suggests) and its ``sources``."""
    return pd.DataFrame(_kalvoren.checks())
