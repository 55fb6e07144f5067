#!/bin/sh
# clang-tidy.sh JOBS CLANG_TIDY BUILD_DIR FILE...: clang-tidy on every FILE, JOBS at a time, run
# from the source folder. Every file is named with its result, and what was found in it shown;
# any finding fails the run. A file that ends in _windows.cpp is in no compile command of this
# build: it is checked with the compiler flags in ZEL_TIDY_WINDOWS_FLAGS (words split at blanks).
set -u
jobs=$1 tidy=$2 build=$3
shift 3
results=$(mktemp -d) || exit 2
trap 'rm -rf "$results"' EXIT

# The Python module compiles the libraries' sources once more, so most files have two compile
# commands, and clang-tidy would check each file once for every command. Each file's first
# command is enough: the second differs only in flags for a shared object.
python3 - "$build/compile_commands.json" "$results/compile_commands.json" <<'PY' || exit 2
import json, sys
seen, kept = set(), []
for entry in json.load(open(sys.argv[1])):
    if entry["file"] not in seen:
        seen.add(entry["file"])
        kept.append(entry)
json.dump(kept, open(sys.argv[2], "w"))
PY
build=$results
export tidy build results

# One numbered file per line in, one log and one status per number out.
n=0
for file; do
  n=$((n + 1))
  printf '%s %s\n' "$n" "$file"
done | xargs -P "$jobs" -L 1 sh -c '
  case $1 in
    *_windows.cpp) "$tidy" --quiet "$1" -- ${ZEL_TIDY_WINDOWS_FLAGS:?} ;;
    *) "$tidy" -p "$build" --quiet "$1" ;;
  esac >"$results/$0.log" 2>&1
  echo $? >"$results/$0.status"'

n=0
found=0
for file; do
  n=$((n + 1))
  # Warnings are errors (.clang-tidy), so a finding is a failed run; the count of warnings it
  # generated and hid, in system headers, is not one.
  if [ "$(cat "$results/$n.status" 2>/dev/null)" = 0 ] &&
    ! grep -q -e 'warning:' -e 'error:' "$results/$n.log"; then
    echo "clean: $file"
  else
    found=$((found + 1))
    echo "FINDINGS: $file"
    grep -v ' warnings\? generated\.$' "$results/$n.log"
  fi
done
echo "clang-tidy: $n files checked, $found with findings"
[ "$found" = 0 ]
