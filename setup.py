"""Builds the module kalvoren._kalvoren with the project's CMake build, for pip.

pyproject.toml holds the package's description; this file only runs CMake (configure, then
build the one target) and puts the module into the package. CMake finds pybind11 in the
system (Debian's pybind11-dev) or, under pip's build isolation, from the pybind11 wheel.
"""

import os
import subprocess
import sys
from pathlib import Path

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

ROOT = Path(__file__).resolve().parent


class CMakeExtension(Extension):
    def __init__(self, name: str) -> None:
        super().__init__(name, sources=[])


class CMakeBuild(build_ext):
    def build_extension(self, ext: Extension) -> None:
        target = Path(self.get_ext_fullpath(ext.name)).resolve()
        build = Path(self.build_temp).resolve() / "cmake"
        build.mkdir(parents=True, exist_ok=True)
        configure = [
            "cmake", "-S", str(ROOT), "-B", str(build),
            "-DCMAKE_BUILD_TYPE=Release",
            "-DKALVOREN_BUILD_GUI=OFF", "-DKALVOREN_BUILD_TESTS=OFF",
            "-DKALVOREN_BUILD_BENCH=OFF", "-DKALVOREN_BUILD_PYTHON=ON",
            f"-DPython3_EXECUTABLE={sys.executable}",
        ]
        try:
            import pybind11  # the wheel, under pip's build isolation
            configure.append(f"-Dpybind11_DIR={pybind11.get_cmake_dir()}")
        except ImportError:
            pass  # Debian's pybind11-dev, found by CMake itself
        if subprocess.run(["ninja", "--version"], capture_output=True).returncode == 0:
            configure += ["-G", "Ninja"]
        subprocess.run(configure, check=True)
        jobs = str(os.cpu_count() or 1)
        subprocess.run(["cmake", "--build", str(build), "--target", "_kalvoren", "-j", jobs],
                       check=True)
        built = next((build / "python" / "kalvoren").glob("_kalvoren*.so"))
        target.parent.mkdir(parents=True, exist_ok=True)
        self.copy_file(str(built), str(target))


# Its own build folder, away from the CMake build of `make` (build/).
setup(ext_modules=[CMakeExtension("kalvoren._kalvoren")], cmdclass={"build_ext": CMakeBuild},
      options={"build": {"build_base": "build-python"}})
