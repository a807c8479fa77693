#!/usr/bin/env bash
# Runs each benchmark program given, every case at its shortest (one
# iteration where the case does not fix its own count), JOBS at a time
# (default 4), and fails when one of them does not end cleanly or reports a
# sanitizer error. It checks that the programs run, not their speed.
set -u

check_one() {
  local program=$1 log status start=$SECONDS
  log=$(mktemp)
  "$program" --benchmark_min_time=0 >"$log" 2>&1
  status=$?
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (Address|Leak|UndefinedBehavior)Sanitizer|runtime error:' "$log"; then
    # One write per program, so parallel runs do not interleave their lines.
    printf 'FAILED: %s (exit %d)\n%s\n' "${program##*/}" "$status" "$(tail -n 40 "$log")"
    rm -f "$log"
    return 1
  fi
  echo "ok: ${program##*/} ($((SECONDS - start)) s)"
  rm -f "$log"
}
export -f check_one

printf '%s\0' "$@" | xargs -0 -n 1 -P "${JOBS:-4}" bash -c 'check_one "$0"'
