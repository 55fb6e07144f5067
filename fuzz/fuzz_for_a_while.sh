#!/usr/bin/env bash
# fuzz_for_a_while.sh FUZZER SEEDS WORK SECONDS [FLAG...]
# Fuzzes for SECONDS on a copy of the seed folder, so the repository's corpus never changes.
# Any crash, leak, sanitizer report, timeout or memory overrun makes libFuzzer exit non-zero;
# the input that caused it is left in WORK and printed.
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
shift 4

rm -rf "$work"
mkdir -p "$work/corpus" "$work/artifacts"
cp "$seeds"/* "$work/corpus/"

status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" || status=$?
for artifact in "$work"/artifacts/*; do
  [[ -e $artifact ]] || continue
  echo "failing input $artifact:"
  od -A d -c "$artifact" | head -n 40
done
exit "$status"
