#!/usr/bin/env bash
# Installs a configured and built tree into a scratch DESTDIR and packs it as a .deb; checks
# that each holds just bin/zel, bin/zel-check, bin/zel-csv, the compressed manual pages, the
# documents under share/doc/zel and the Python package where the build has it, that each zel
# converts an example and each zel-check finds it clean, and that each zel-csv and the Python
# package convert a layout example.
# Usage: docs/check-install.sh BUILD_DIR
# Needs cmake, cpack, dpkg-deb, dpkg-shlibdeps (dpkg-dev) and groff; uses man when present.
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 BUILD_DIR" >&2
  exit 64
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/.." && pwd)
example=$source_dir/examples/customers-csv
csv_example=$source_dir/examples/bank-export-csv
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-install: $*" >&2
  exit 1
}

# The files under a tree, one per line, as paths relative to it.
files_under() { (cd "$1" && find . -type f | sed 's|^\./||' | sort); }

expect_files() {
  local tree=$1 prefix=$2 listed expected
  listed=$(files_under "$tree")
  expected=$({
    printf '%s\n' bin/zel bin/zel-check bin/zel-csv share/man/man1/zel.1.gz \
      share/man/man1/zel-check.1.gz share/man/man1/zel-csv.1.gz \
      share/doc/zel/README.md share/doc/zel/copyright share/doc/zel/changelog.gz
    if [[ -n $python_module ]]; then
      for module in "$source_dir"/python/zel/*.py "$python_module"; do
        echo "lib/python3/dist-packages/zel/${module##*/}"
      done
    fi
    (cd "$source_dir" && find examples -type f ! -name '.git*') | sed 's|^|share/doc/zel/|'
  } | sed "s|^|$prefix/|" | sort)
  [[ $listed == "$expected" ]] ||
    fail "$tree holds other files than expected:"$'\n'"$(diff <(echo "$expected") <(echo "$listed"))"
}

converts_example() {
  local zel=$1
  [[ -x $zel ]] || fail "$zel is not an executable"
  (cd "$example" && "$zel" script.zel data.txt) >"$scratch/out.txt" 2>"$scratch/err.txt" ||
    fail "$zel exited with status $? on examples/customers-csv"
  cmp "$scratch/out.txt" "$example/expected.txt" || fail "$zel: output differs from expected.txt"
  [[ ! -s $scratch/err.txt ]] || fail "$zel wrote to standard error: $(cat "$scratch/err.txt")"
}

checks_example() {
  local zel_check=$1
  [[ -x $zel_check ]] || fail "$zel_check is not an executable"
  (cd "$example" && "$zel_check" script.zel data.txt) >"$scratch/check.txt" 2>"$scratch/err.txt" ||
    fail "$zel_check exited with status $? on examples/customers-csv"
  grep -q '^no warnings$' "$scratch/check.txt" || fail "$zel_check: no 'no warnings' line"
  [[ ! -s $scratch/err.txt ]] || fail "$zel_check wrote to standard error: $(cat "$scratch/err.txt")"
}

converts_layout_example() {
  local zel_csv=$1 options=()
  [[ -x $zel_csv ]] || fail "$zel_csv is not an executable"
  read -ra options <"$csv_example/options.txt"
  (cd "$csv_example" && "$zel_csv" "${options[@]}" layout.csv data.txt) >"$scratch/out.csv" \
    2>"$scratch/err.txt" || fail "$zel_csv exited with status $? on examples/bank-export-csv"
  cmp "$scratch/out.csv" "$csv_example/expected.csv" || fail "$zel_csv: output differs from expected.csv"
  [[ ! -s $scratch/err.txt ]] || fail "$zel_csv wrote to standard error: $(cat "$scratch/err.txt")"
}

# The Python package where the build made it, converting as zel-csv does.
python_module=$(find "$build/python-package/zel" -name '_native*.so' 2>/dev/null | head -n 1 || true)
converts_from_python() {
  [[ -n $python_module ]] || return 0
  (cd "$csv_example" && PYTHONPATH=$1 /usr/bin/python3 -c '
import zel
assert zel.__file__.startswith("'"$1"'"), zel.__file__
with open("expected.csv", "rb") as expected:
    assert zel.to_csv("layout.csv", "data.txt", encoding="latin1") == expected.read()
') || fail "the Python package under $1 does not convert examples/bank-export-csv"
}

# page_renders MAN_DIR PAGE SYNOPSIS
page_renders() {
  local man_dir=$1 page=$2 synopsis=$3 rendered
  if command -v man >/dev/null && man --version >/dev/null 2>&1; then
    rendered=$(MANPAGER=cat MANWIDTH=80 man -M "$man_dir" "$page" 2>&1) || fail "man -M $man_dir $page failed"
  else
    rendered=$(gzip -dc "$man_dir/man1/$page.1.gz" | groff -mandoc -Tascii -P-cbou 2>&1) ||
      fail "the page $page does not render"
  fi
  grep -qF -- "$synopsis" <<<"$rendered" || fail "the installed page $page lacks its synopsis"
}

pages_render() {
  page_renders "$1" zel 'zel script-file data-file'
  page_renders "$1" zel-check 'zel-check [-n count] script-file [data-file]'
  page_renders "$1" zel-csv 'zel-csv [options] layout-file data-file'
}

echo "== cmake --install into a scratch DESTDIR"
DESTDIR=$scratch/stage cmake --install "$build" --prefix /usr/local
expect_files "$scratch/stage" usr/local
converts_example "$scratch/stage/usr/local/bin/zel"
checks_example "$scratch/stage/usr/local/bin/zel-check"
converts_layout_example "$scratch/stage/usr/local/bin/zel-csv"
converts_from_python "$scratch/stage/usr/local/lib/python3/dist-packages"
pages_render "$scratch/stage/usr/local/share/man"

echo "== cpack -G DEB"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/package"
debs=("$scratch"/package/*.deb)
((${#debs[@]} == 1)) && [[ -f ${debs[0]} ]] || fail "expected one .deb, found: ${debs[*]}"
deb=${debs[0]}
dpkg-deb -c "$deb"
for field in Package Version Maintainer Section Depends; do
  value=$(dpkg-deb -f "$deb" "$field")
  [[ -n $value ]] || fail "the package has no $field field"
  echo "$field: $value"
done
[[ $(dpkg-deb -f "$deb" Package) == zel ]] || fail "the package is not named zel"
version=$(sed -n 's/^project(zel VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package version is not $version"

echo "== dpkg-deb -x"
dpkg-deb -x "$deb" "$scratch/extracted"
expect_files "$scratch/extracted" usr
converts_example "$scratch/extracted/usr/bin/zel"
checks_example "$scratch/extracted/usr/bin/zel-check"
converts_layout_example "$scratch/extracted/usr/bin/zel-csv"
converts_from_python "$scratch/extracted/usr/lib/python3/dist-packages"
pages_render "$scratch/extracted/usr/share/man"
echo "check-install: passed"
