#!/usr/bin/env bash
# scripts/fuzz on a harness that hangs on its first input: the summary still prints a full row
# naming the timeout, and the exit status says something was found.
set -uo pipefail
cd "$(dirname "$0")/.."
output=$(FUZZ_TIMEOUT=1 scripts/fuzz 30 hang 2>/dev/null)
status=$?
echo "$output"
[[ $status -eq 1 ]] || { echo "FAIL: exit status $status, expected 1" >&2; exit 1; }
grep -qE '^hang +timeout +[0-9]+ .* 1 +0 +[0-9]+$' <<<"$output" ||
  { echo "FAIL: no summary row naming the timeout" >&2; exit 1; }
echo "fuzz script test passed"
