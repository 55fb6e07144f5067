#!/usr/bin/env bash
# check_zip.sh BUILD_DIR WINE_RUN: packs the Windows build's ZIP, unpacks it, checks what it
# holds, and runs every example in it with the unpacked zel.exe or zel-csv.exe under wine
# (through WINE_RUN, with WINEPREFIX set), comparing the bytes with the example's expected.txt
# or expected.csv.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$1" && pwd)
wine_run=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check_zip: $*" >&2
  exit 1
}

(cd "$build" && cpack -G ZIP -B "$scratch/package" >/dev/null) || fail "cpack failed"
zips=("$scratch"/package/zel-*-windows.zip)
[[ -f ${zips[0]} ]] || fail "no ZIP was made"
mkdir "$scratch/unpacked"
(cd "$scratch/unpacked" && cmake -E tar xf "${zips[0]}")
top=("$scratch"/unpacked/zel-*-windows)
[[ -d ${top[0]} ]] || fail "the ZIP holds no zel-VERSION-windows folder"
cd "${top[0]}"

for expected in zel.exe zel-check.exe zel-csv.exe README.md; do
  [[ -s $expected ]] || fail "the ZIP lacks $expected"
done
for name in zel zel-check zel-csv; do
  for expected in "$name.html" "$name.txt"; do
    [[ -s $expected ]] || fail "the ZIP lacks $expected"
  done
done
grep -q $'\r$' zel.txt || fail "zel.txt does not have CR LF line ends"
grep -q "$(printf '\b')" zel.txt && fail "zel.txt holds overstrikes"

# Each run must exit 0 with nothing on standard error and print the expected bytes exactly.
run_example() {
  local folder=$1 expected=$2
  shift 2
  local status=0
  (cd "$folder" && sh "$wine_run" "$@" >"$scratch/out" 2>"$scratch/err") || status=$?
  ((status == 0)) || fail "$folder: exit status $status"
  [[ ! -s $scratch/err ]] || fail "$folder: standard error: $(cat "$scratch/err")"
  cmp -s "$scratch/out" "$folder/$expected" || fail "$folder: output differs from $expected"
}

examples=0
for folder in examples/*/; do
  [[ -f $folder/script.zel && -f $folder/data.txt && -f $folder/expected.txt ]] || continue
  run_example "$folder" expected.txt ../../zel.exe script.zel data.txt
  examples=$((examples + 1))
done
((examples > 0)) || fail "the ZIP holds no examples"

# zel-csv's examples: options.txt, if there, holds extra arguments parted by blanks; the layout
# is layout.csv or a copybook, layout.cpy.
csv_layout() {
  if [[ -f $1/layout.csv ]]; then echo layout.csv; else echo layout.cpy; fi
}
is_csv_example() {
  [[ -f $1/$(csv_layout "$1") && -f $1/data.txt && -f $1/expected.csv ]]
}
csv_examples=0
for folder in examples/*/; do
  is_csv_example "$folder" || continue
  options=()
  if [[ -f $folder/options.txt ]]; then
    read -r -d '' -a options <"$folder/options.txt" || true
  fi
  run_example "$folder" expected.csv ../../zel-csv.exe "${options[@]}" "$(csv_layout "$folder")" data.txt
  csv_examples=$((csv_examples + 1))
done
# An example left out of the ZIP would pass unseen.
in_source=0
for folder in "$source_dir"/examples/*/; do
  if is_csv_example "$folder"; then in_source=$((in_source + 1)); fi
done
((csv_examples == in_source)) ||
  fail "the ZIP holds $csv_examples zel-csv examples, the source $in_source"
echo "check_zip: $examples zel and $csv_examples zel-csv examples give their expected bytes" \
  "from the unpacked ZIP"
