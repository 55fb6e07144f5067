"""Builds the zel Python package from the C++ sources of the tools:
    pip install --no-build-isolation .
with Debian's python3-setuptools, python3-pybind11 and python3-dev, offline."""

import glob
import os
import re

from pybind11.setup_helpers import ParallelCompile, Pybind11Extension
from setuptools import setup

with open("CMakeLists.txt", encoding="utf-8") as cmake_lists:
    VERSION = re.search(r"project\(zel VERSION ([0-9.]+)", cmake_lists.read()).group(1)


def module_sources():
    """The module's driver and every source of the tools but their tests, their main()s, the
    other system's platform file and the other entries (the page, zel-check)."""
    sources = ["src/python/python_module.cpp"]
    for source in sorted(glob.glob("src/*/*.cpp")):
        folder, name = source.split("/")[1:]
        if folder in ("python", "web", "check") or name.endswith("_test.cpp"):
            continue
        if name == "main.cpp" or name.endswith("_main.cpp") or name.endswith("_windows.cpp"):
            continue
        sources.append(source)
    return sources


# At most eight compilers at once, or ZEL_BUILD_JOBS of them.
ParallelCompile("ZEL_BUILD_JOBS", default=min(8, os.cpu_count() or 1)).install()

setup(
    version=VERSION,
    packages=["zel"],
    package_dir={"": "python"},
    ext_modules=[
        Pybind11Extension("zel._native", module_sources(), include_dirs=["src"], cxx_std=20,
                          define_macros=[("ZEL_VERSION", f'"{VERSION}"')],
                          extra_compile_args=["-O2", "-g0"]),
    ],
    # Beside CMake's trees rather than over them.
    options={"build": {"build_base": "build/python-setuptools"},
             "egg_info": {"egg_base": "build/python-setuptools"}},
)
