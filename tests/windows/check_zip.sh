#!/usr/bin/env bash
# check_zip.sh BUILD_DIR WINE_RUN: packs the Windows build's ZIP, unpacks it, checks what it
# holds, and runs every example in it with the unpacked zel.exe under wine (through WINE_RUN,
# with WINEPREFIX set), comparing the bytes with the example's expected.txt.
set -euo pipefail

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

for expected in zel.exe zel-check.exe README.md zel.html zel.txt zel-check.html zel-check.txt; do
  [[ -s $expected ]] || fail "the ZIP lacks $expected"
done
grep -q $'\r$' zel.txt || fail "zel.txt does not have CR LF line ends"
grep -q "$(printf '\b')" zel.txt && fail "zel.txt holds overstrikes"

examples=0
for folder in examples/*/; do
  [[ -f $folder/script.zel && -f $folder/data.txt && -f $folder/expected.txt ]] || continue
  status=0
  (cd "$folder" && sh "$wine_run" ../../zel.exe script.zel data.txt >"$scratch/out" 2>"$scratch/err") ||
    status=$?
  ((status == 0)) || fail "$folder: exit status $status"
  [[ ! -s $scratch/err ]] || fail "$folder: standard error: $(cat "$scratch/err")"
  cmp -s "$scratch/out" "$folder/expected.txt" || fail "$folder: output differs from expected.txt"
  examples=$((examples + 1))
done
((examples > 0)) || fail "the ZIP holds no examples"
echo "check_zip: $examples examples give their expected bytes from the unpacked ZIP"
