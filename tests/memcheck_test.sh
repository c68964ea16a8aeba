#!/usr/bin/env bash
# Runs one test program under valgrind memcheck for scripts/memcheck.sh: the program's output and
# valgrind's reports go, in the order they happened, to the log named first (the test's "entering"
# lines tell which function was running), followed by the run's CPU and wall seconds. An access to
# invalid memory ends the run with status 99.
set -uo pipefail
log=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$(dirname "$log")"
TIMEFORMAT='memcheck-seconds: cpu %U user %S system %R wall'
# Leaks are the sanitizer run's business; this one looks for accesses to memory not (or no longer) owned.
{ time valgrind --tool=memcheck --leak-check=no --error-exitcode=99 --num-callers=40 \
    --suppressions="$here/memcheck.supp" --log-fd=1 "$@" -v1 >"$log" 2>&1; } 2>"$log.time"
status=$?
cat "$log.time" >>"$log"
rm -f "$log.time"
exit $status
