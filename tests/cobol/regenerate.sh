#!/usr/bin/env bash
# Compiles write-records.cob with GnuCOBOL and writes its records and values beside it;
# with --check, writes them elsewhere and fails where they differ from the kept ones.
#   tests/cobol/regenerate.sh [--check]
# The options make the files as a mainframe program writes them: the mainframe dialect, binary
# numbers big-endian in 2, 4 or 8 bytes (COMP-5 stays in the machine's order, lowest byte first
# on the machines that run the tests), and zoned signs in the EBCDIC convention ({ A-I for
# +0 to +9, } J-R for -0 to -9), which an EBCDIC encoder turns into the zones C and D.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
generated=(text.dat text-values.txt binary.dat binary-values.txt sync.dat sync-values.txt
  odo.dat odo-values.txt segment.dat company-values.txt dept-values.txt staff-values.txt)
cp "$here"/write-records.cob "$here"/text-record.cpy "$here"/binary-record.cpy \
  "$here"/sync-record.cpy "$here"/odo-record.cpy "$here"/segment-record.cpy "$work"/
(
  cd "$work"
  cobc -x -std=ibm -fsign=EBCDIC -fbinary-byteorder=big-endian -fbinary-size=2-4-8 \
    -o write-records write-records.cob
  # Variable records after a big-endian length of their own bytes and two zero bytes.
  COB_VARSEQ_FORMAT=0 ./write-records
)
if [[ ${1:-} == --check ]]; then
  status=0
  for file in "${generated[@]}"; do
    cmp "$work/$file" "$here/$file" || status=1
  done
  exit $status
fi
for file in "${generated[@]}"; do cp "$work/$file" "$here/$file"; done
