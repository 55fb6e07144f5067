#!/usr/bin/env bash
# Installs a configured and built tree into a scratch DESTDIR and packs it as a .deb; checks
# that each holds just bin/zel, the compressed manual page and the documents under
# share/doc/zel, and that each zel converts an example.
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
    printf '%s\n' bin/zel share/man/man1/zel.1.gz \
      share/doc/zel/README.md share/doc/zel/copyright share/doc/zel/changelog.gz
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

page_renders() {
  local man_dir=$1 rendered
  if command -v man >/dev/null && man --version >/dev/null 2>&1; then
    rendered=$(MANPAGER=cat MANWIDTH=80 man -M "$man_dir" zel 2>&1) || fail "man -M $man_dir zel failed"
  else
    rendered=$(gzip -dc "$man_dir/man1/zel.1.gz" | groff -mandoc -Tascii -P-cbou 2>&1) ||
      fail "the page does not render"
  fi
  grep -q 'zel script-file data-file' <<<"$rendered" || fail "the installed page lacks its synopsis"
}

echo "== cmake --install into a scratch DESTDIR"
DESTDIR=$scratch/stage cmake --install "$build" --prefix /usr/local
expect_files "$scratch/stage" usr/local
converts_example "$scratch/stage/usr/local/bin/zel"
page_renders "$scratch/stage/usr/local/share/man"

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
page_renders "$scratch/extracted/usr/share/man"
echo "check-install: passed"
