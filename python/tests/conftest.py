"""Where the tests find the repository's files and the batch tool they compare with."""

import os
import subprocess
from pathlib import Path

import pytest

SOURCE_DIR = Path(os.environ.get("KALVOREN_SOURCE_DIR", Path(__file__).resolve().parents[2]))
PUBLISHED = SOURCE_DIR / "tests" / "data" / "published"


def calc_path() -> Path:
    """The batch tool built beside the package (ctest names it)."""
    named = os.environ.get("KALVOREN_CALC")
    path = Path(named) if named else SOURCE_DIR / "build" / "cli" / "kalvoren-calc"
    if not path.exists():
        pytest.fail(f"the batch tool is not built: {path}")
    return path


def run_calc(*args: str) -> subprocess.CompletedProcess:
    return subprocess.run([str(calc_path()), *args], capture_output=True, check=False)


def batch_output(tmp_path: Path, source: Path, *options: str) -> str:
    """What kalvoren-calc writes for `source`, as text."""
    out = tmp_path / "batch.tsv"
    done = run_calc("-q", "-o", str(out), *options, str(source))
    assert done.returncode == 0, done.stderr.decode("utf-8", "replace")
    return out.read_bytes().decode("utf-8")
