#!/usr/bin/env bash
# replay_inputs.sh FUZZER FOLDER
# Runs the fuzzer once on every input in FOLDER (its README aside); fails if any fails.
set -euo pipefail
fuzzer=$1 folder=$2

inputs=()
for input in "$folder"/*; do
  [[ -f $input && $(basename "$input") != README.md ]] && inputs+=("$input")
done
if ((${#inputs[@]} == 0)); then
  echo "no inputs in $folder"
  exit 0
fi
"$fuzzer" "${inputs[@]}"
