#!/usr/bin/env bash
# The benchmark in one command: builds a release zel and zel-csv, then times them beside
# their peers.
#   bench/run.sh [--repetitions N] [--scale F] [--jobs csv,labels,short,wide,layout,mainframe]
#                [--scratch DIR]
# ZEL=path/to/zel skips the build and measures that binary instead, and the zel-csv beside it
# unless ZEL_CSV=path/to/zel-csv names another.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

if [[ -z ${ZEL:-} ]]; then
  (cd "$repo" && cmake --workflow --preset release) >&2
  ZEL=$repo/build/release/zel
fi
ZEL_CSV=${ZEL_CSV:-$(dirname "$ZEL")/zel-csv}

# What the measuring needs beyond the build tools; a fresh Debian machine may lack any of it.
declare -A package_of=([python3]=python3 [mawk]=mawk [gawk]=gawk [perl]=perl [valgrind]=valgrind)
missing=()
for program in "${!package_of[@]}"; do
  command -v "$program" >/dev/null || missing+=("${package_of[$program]}")
done
[[ -x /usr/bin/time ]] || missing+=(time)
# Debian's pandas serves /usr/bin/python3, whatever python3 the PATH finds first.
if ! /usr/bin/python3 -c 'import pandas' 2>/dev/null &&
  ! python3 -c 'import pandas' 2>/dev/null; then
  missing+=(python3-pandas)
fi
if ((${#missing[@]})); then
  if [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null; then
    echo "installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    { apt-get update -q && apt-get install -y -q "${missing[@]}"; } >&2 || true
  else
    echo "note: not installed: ${missing[*]}; what needs them is skipped" >&2
  fi
fi

exec python3 "$repo/bench/bench.py" --zel "$ZEL" --zel-csv "$ZEL_CSV" "$@"
