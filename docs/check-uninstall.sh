#!/usr/bin/env bash
# Installs a configured and built tree into scratch prefixes and takes it out again with the
# uninstall target: into an empty prefix, which must be left empty; with a file added to a
# folder the install made, which must keep it and the folders it is in; into a prefix with
# folders of its own, which must keep them, even empty; and under DESTDIR, whose manifest the
# uninstall must refuse without removing a file. Overwrites the build's install manifest.
# Usage: docs/check-uninstall.sh BUILD_DIR
set -euo pipefail

if (($# != 1)); then
  echo "usage: $0 BUILD_DIR" >&2
  exit 64
fi
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-uninstall: $*" >&2
  exit 1
}

entries_under() { (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | sort); }

echo "== install into an empty prefix, uninstall"
mkdir "$scratch/empty"
cmake --install "$build" --prefix "$scratch/empty" >/dev/null
[[ -x $scratch/empty/bin/zel && -f $scratch/empty/share/doc/zel/examples/labels/script.zel ]] ||
  fail "the install put no bin/zel or examples into $scratch/empty"
cmake --build "$build" --target uninstall >/dev/null
[[ -z $(entries_under "$scratch/empty") ]] ||
  fail "the uninstall left behind:"$'\n'"$(entries_under "$scratch/empty")"

echo "== a file put into a folder the install made, uninstall"
# It keeps that folder and those above it, and nothing else.
mkdir "$scratch/noted"
cmake --install "$build" --prefix "$scratch/noted" >/dev/null
touch "$scratch/noted/share/doc/zel/examples/.note"
cmake --build "$build" --target uninstall >/dev/null
[[ $(entries_under "$scratch/noted") == $'share\nshare/doc\nshare/doc/zel\nshare/doc/zel/examples\nshare/doc/zel/examples/.note' ]] ||
  fail "other than the note and its folders is left:"$'\n'"$(entries_under "$scratch/noted")"

echo "== install into a prefix with folders of its own, uninstall"
# They stay, even empty: the install did not make them.
mkdir -p "$scratch/used/bin" "$scratch/used/share/man/man1"
touch "$scratch/used/bin/other-tool"
cmake --install "$build" --prefix "$scratch/used" >/dev/null
cmake --build "$build" --target uninstall >/dev/null
[[ $(entries_under "$scratch/used") == $'bin\nbin/other-tool\nshare\nshare/man\nshare/man/man1' ]] ||
  fail "the uninstall did not leave the prefix as it was:"$'\n'"$(entries_under "$scratch/used")"

echo "== install under DESTDIR, uninstall refused"
# The live tree stands for the running system: the manifest names its paths.
mkdir -p "$scratch/live/bin"
touch "$scratch/live/bin/zel"
DESTDIR=$scratch/stage cmake --install "$build" --prefix "$scratch/live" >/dev/null
if cmake --build "$build" --target uninstall >"$scratch/refusal.txt" 2>&1; then
  fail "the uninstall took a manifest written under DESTDIR"
fi
grep -q 'DESTDIR' "$scratch/refusal.txt" || fail "the refusal does not name DESTDIR: $(cat "$scratch/refusal.txt")"
[[ -e $scratch/live/bin/zel && -x $scratch/stage$scratch/live/bin/zel ]] ||
  fail "the refused uninstall removed a file"
echo "check-uninstall: passed"
