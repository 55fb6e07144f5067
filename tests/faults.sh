#!/usr/bin/env bash
# faults.sh ZEL: faults that come from outside the tool and need a shell around it, with the
# exact bytes they must give: a reader that leaves early, a slow reader, and a data stream of
# several GiB in fixed memory. A full device, files whose reads fail and a closed standard
# output are cases (tests/cases/output_and_failures.test).
# ZEL_FAULTS_STREAM_GIB sets the size of that stream (3 by default).
set -uo pipefail

zel=$(realpath "$1")
stream_gib=${ZEL_FAULTS_STREAM_GIB:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

failures=0
pass() { echo "ok   $1"; }
fail() {
  echo "FAIL $1"
  failures=$((failures + 1))
}
# check NAME EXPECTED_FILE ACTUAL_FILE
check() {
  if cmp -s "$2" "$3"; then
    pass "$1"
  else
    fail "$1"
    echo "  expected:"
    od -A d -c "$2" | head -n 8
    echo "  actual:"
    od -A d -c "$3" | head -n 8
  fi
}
check_status() {
  if [[ $2 == "$3" ]]; then pass "$1: exit status $3"; else fail "$1: exit status $2, not $3"; fi
}
# report NUMBER OPERATION NAME: the failure report, as standard error must hold it
report() { printf '\r\nrun-time error F%s%s(%s)\r\n\r\n' "$1" "$2" "$3"; }

# 200-byte records; the script takes their first ten columns.
record=$(printf 'r%.0s' {1..199})
printf '1:10\n' > script
yes "$record" | head -n 100000 > big_data
: > empty
report 6421 ': WRITE' CON > refused_report

# The reader leaves after one line. SIGPIPE is left as the tool found it: by default it ends
# the tool without a word; ignored, the write fails with EPIPE and is reported.
"$zel" script big_data 2> err | head -n 1 > out
statuses=("${PIPESTATUS[@]}")
printf 'rrrrrrrrrr\r\n' > expected
check "reader leaves early: its line" expected out
sigpipe_mask=$((1 << (13 - 1)))
ignored=0
while read -r key value; do
  [[ $key == SigIgn: ]] && ignored=$((16#$value))
done < /proc/$$/status
if (((ignored & sigpipe_mask) == 0)); then
  check_status "reader leaves early: ended by SIGPIPE" "${statuses[0]}" $((128 + 13))
  check "reader leaves early: nothing on standard error" empty err
else
  check_status "reader leaves early (SIGPIPE ignored)" "${statuses[0]}" 1
  check "reader leaves early (SIGPIPE ignored): report" refused_report err
fi

# A slow reader keeps the pipe full, so the tool waits inside its writes; stopping and
# continuing it there cuts those writes short. Every byte must still arrive, in order.
"$zel" script big_data > direct
mkfifo slow_pipe
total=$(wc -c < direct)
{
  for ((taken = 0; taken < total; taken += 4096)); do
    head -c 4096
    sleep 0.002
  done
} < slow_pipe > slow &
reader=$!
"$zel" script big_data > slow_pipe 2> err &
writer=$!
for _ in {1..150}; do
  kill -STOP $writer 2> /dev/null || break
  kill -CONT $writer
  sleep 0.005
done
wait $writer
status=$?
wait $reader
check_status "slow reader" $status 0
check "slow reader: every byte in order" direct slow
check "slow reader: nothing on standard error" empty err

# peak PID: the largest anonymous and total resident memory seen while PID runs the tool, in
# KiB. Until its exec the PID is a copy of this shell, whose memory is not the tool's: on a
# busy machine the first samples can fall there.
peak() {
  local pid=$1 anon=0 total=0 key value rest name tool
  tool=$(basename "$zel")
  tool=${tool:0:15}  # the kernel keeps 15 characters of a command's name
  while [[ -r /proc/$pid/status ]] && ! grep -q '^State:.*Z' /proc/$pid/status 2> /dev/null; do
    local sample_anon=0 sample_total=0
    name=""
    while read -r key value rest; do
      case $key in
        Name:) name=$value ;;
        RssAnon:) sample_anon=$value ;;
        VmHWM:) sample_total=$value ;;
      esac
    done < /proc/$pid/status 2> /dev/null
    if [[ $name == "$tool" ]]; then
      ((sample_anon > anon)) && anon=$sample_anon
      ((sample_total > total)) && total=$sample_total
    fi
    sleep 0.02
  done
  echo "$anon $total"
}
# stream NAME SOURCE_COMMAND...: runs the tool on what the command writes, through a FIFO,
# and sets last_line and memory (anonymous and total peak, KiB).
stream() {
  rm -f in_pipe out_pipe
  mkfifo in_pipe out_pipe
  tail -c 9 < out_pipe > last &
  local tail_pid=$!
  "${@:2}" > in_pipe &
  local source_pid=$!
  "$zel" counter in_pipe > out_pipe 2> err &
  local zel_pid=$!
  memory=$(peak $zel_pid)
  wait $zel_pid
  local status=$?
  wait $source_pid $tail_pid
  check_status "$1" $status 0
  check "$1: nothing on standard error" empty err
}

# Memory: a stream of stream_gib GiB against one of 8 MB, which already fills every buffer.
# Records are long enough for their count to fit the seven columns of the counter.
# The anonymous memory is the tool's own and must be the same; the total also counts pages of
# the C library, which vary between identical runs by up to a tenth, so it is held less tight.
printf '@7\n' > counter
long_record=$(printf 's%.0s' $(seq $((110 * stream_gib + 109))))
yes "$long_record" | head -c 8M > small_data
stream "small stream" sh -c 'cat small_data; sleep 0.3'
read -r small_anon small_total <<< "$memory"
stream_bytes=$((stream_gib * 1024 * 1024 * 1024))
stream "$stream_gib GiB stream through a FIFO" \
  sh -c "yes '$long_record' | head -c $stream_bytes"
read -r big_anon big_total <<< "$memory"
records=$(((stream_bytes + ${#long_record}) / (${#long_record} + 1)))
printf '%7d\r\n' $records > expected
check "$stream_gib GiB stream: every record read" expected last
echo "  peak memory, KiB: small stream $small_anon anonymous, $small_total in all;" \
  "$stream_gib GiB stream $big_anon anonymous, $big_total in all"
if ((small_anon > 0 && big_anon * 100 <= small_anon * 105 && big_anon * 100 >= small_anon * 95)); then
  pass "$stream_gib GiB stream: anonymous memory within 5% of the small stream's"
else
  fail "$stream_gib GiB stream: anonymous memory $big_anon KiB against $small_anon KiB"
fi
if ((small_total > 0 && big_total * 100 <= small_total * 125)); then
  pass "$stream_gib GiB stream: total resident memory within 25% of the small stream's"
else
  fail "$stream_gib GiB stream: total resident memory $big_total KiB against $small_total KiB"
fi

if ((failures > 0)); then
  echo "$failures failed"
  exit 1
fi
echo "all passed"
