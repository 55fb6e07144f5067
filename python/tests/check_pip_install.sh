#!/usr/bin/env bash
# pip installs the package from the source tree, offline, into a fresh virtual environment
# that sees Debian's pandas, and converts the bank export from it.
#   python/tests/check_pip_install.sh PYTHON
set -euo pipefail
python=$1
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

"$python" -m venv --system-site-packages "$scratch/env"
(cd "$source_dir" && PIP_NO_CACHE_DIR=1 "$scratch/env/bin/pip" install --quiet --no-index \
  --no-build-isolation . </dev/null) || { echo "check_pip_install: pip install failed" >&2; exit 1; }
cd "$source_dir/examples/bank-export-csv"
env -u PYTHONPATH "$scratch/env/bin/python" -c '
import sys
import zel
assert zel.__file__.startswith(sys.prefix), zel.__file__
with open("expected.csv", "rb") as expected:
    assert zel.to_csv("layout.csv", "data.txt", encoding="latin1") == expected.read()
print("check_pip_install: converted from", zel.__file__)
'
