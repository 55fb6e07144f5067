#!/usr/bin/env bash
# Compares zel with the reference model in tests/model on a fixed set of random
# scripts and data files. Usage: bash tests/model_differential.sh PATH_OF_ZEL
# A script, not a case: the expected bytes are the model's, made anew for each random case.
set -euo pipefail

zel=${1:?usage: model_differential.sh PATH_OF_ZEL}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

if ! command -v python3 >/dev/null 2>&1; then
  echo "model_differential: python3 not found, skipped"
  exit 0
fi

# A fixed seed keeps the cases the same on every run; the time limit only
# guards slow machines.
exec python3 "$here/model/differential.py" "$zel" --seed 1 --cases 3000 --seconds 25
