#!/usr/bin/env bash
# check_faults.sh ZEL: zel-check, which stands beside ZEL, where a case cannot take it: a FIFO as
# the script, a script that never ends its first lines, and a data file scanned in fixed
# memory, which take a FIFO and a writer beside the run, /dev/urandom and the peak memory of
# runs. A pipe as the script and a reader gone with SIGPIPE ignored are cases
# (tests/cases/zel_check.test).
set -uo pipefail

zel_check="$(dirname "$(realpath "$1")")/zel-check"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
pass() { echo "ok   $1"; }
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
check_status() {
  if [[ $2 == "$3" ]]; then pass "$1: exit status $3"; else fail "$1: exit status $2, not $3"; fi
}
# check_line NAME FILE TEXT: FILE holds the line TEXT
check_line() {
  if grep -qxF -- "$3" "$2"; then pass "$1"; else fail "$1: no line '$3' in $(head -c 300 "$2")"; fi
}

cut_line='fifo:1:4: warning [carriage-return-in-line]: A carriage return ends the script line where it stands, so the rest of the line, ` x`, is ignored.'

# The script is read once, as zel reads it: a FIFO does not hang.
mkfifo fifo
printf '1:5\r x\n' > fifo &
timeout 10 "$zel_check" fifo > out 2> err
check_status "script from a FIFO" $? 1
check_line "script from a FIFO: its carriage return" out "$cut_line"

# Random bytes as the script: zel stops at once when the joined text overflows, and so does
# zel-check, in its fixed memory.
if [[ -x /usr/bin/time ]]; then
  /usr/bin/time -f '%M' -o random_peak timeout 20 "$zel_check" /dev/urandom > /dev/null 2> err
  check_status "random bytes as the script" $? 1
  random_peak=$(tail -n 1 random_peak)
  if [[ $random_peak =~ ^[0-9]+$ ]] && ((random_peak < 100000)); then
    pass "random bytes as the script: peak memory $random_peak KiB"
  else
    fail "random bytes as the script: peak memory $random_peak KiB"
  fi
else
  timeout 20 "$zel_check" /dev/urandom > /dev/null 2> err
  check_status "random bytes as the script" $? 1
fi

# A data file of a million records scanned in fixed memory: as much as one of a hundred.
printf 'K,\nm1:20\n21:30\n' > scan_script
yes 'Name "quoted"        1,2       tail' | head -n 100 > small
yes 'Name "quoted"        1,2       tail' | head -n 1000000 > big
# The peak of one run varies by some hundred KiB with where the system places the program, so
# the least of three runs is taken; a byte kept per record would add a MiB.
peak_of() {
  local least=0
  for _ in 1 2 3; do
    /usr/bin/time -f '%M' -o peak "$zel_check" --scan scan_script "$1" > out 2> /dev/null
    local this
    this=$(tail -n 1 peak)
    if ((least == 0 || this < least)); then least=$this; fi
  done
  echo "$least"
}
if [[ -x /usr/bin/time ]]; then
  small_peak=$(peak_of small)
  big_peak=$(peak_of big)
  if ((big_peak < small_peak + 512)); then
    pass "scan of a million records: peak memory $big_peak KiB, $small_peak KiB for a hundred"
  else
    fail "scan of a million records: peak memory $big_peak KiB against $small_peak KiB"
  fi
  check_line "scan of a million records: the verdict" out \
    "big: a CSV reader breaks on 1000000 of its 1000000 records."
else
  echo "skip scan memory: no /usr/bin/time"
fi

((failures == 0))
