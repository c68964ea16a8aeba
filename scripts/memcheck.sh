#!/usr/bin/env bash
# Runs the widget test programs under valgrind memcheck and fails on any access to freed or unowned
# memory, naming the program, the test function and the stack. The sanitizer run cannot see such an
# access where it happens inside Qt's own code, which is not instrumented. The programs build in a
# tree of their own without the sanitizers (valgrind and AddressSanitizer do not mix): build-memcheck,
# Debug (the simulated back end and the test programs with -O1: zorvek_memcheck_optimise in
# CMakeLists.txt), shared libraries.
#
#   scripts/memcheck.sh [-j N] [--build-only] [tst_name ...]
#
# Without names every program labelled "widgets" runs; with names only those are built and run.
# --build-only builds them and runs nothing.
# -j N: build jobs and valgrind runs at once. Without it CMAKE_BUILD_PARALLEL_LEVEL sets the build
# jobs and CTEST_PARALLEL_LEVEL the runs (by default the build jobs), as for scripts/test.sh; else the
# number of cores. A test function that fails only because valgrind makes it 20 to 50 times slower is
# listed but fails nothing: the sanitizer run judges outcomes, this one judges memory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

jobs=""
build_only=false
names=()
while [ $# -gt 0 ]; do
    case $1 in
    -j) jobs=$2; shift 2 ;;
    -j*) jobs=${1#-j}; shift ;;
    --build-only) build_only=true; shift ;;
    *) names+=("$1"); shift ;;
    esac
done
build_jobs=${jobs:-${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}}
run_jobs=${jobs:-${CTEST_PARALLEL_LEVEL:-$build_jobs}}

bash scripts/deps.sh

# Tests never touch the user's own preferences; the run's folders go when it ends.
source scripts/test_folders.sh
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
tree=$root/build-memcheck

# -g1 keeps the function names and line tables valgrind's stacks need and drops the variables' debug
# information, which no report reads: the tree compiles in about a seventh less CPU time. The
# libraries compile in batches and the test programs share precompiled headers, as in the test
# command's tree.
cmake -S "$root" -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DZORVEK_SANITIZE=OFF \
    -DZORVEK_SHARED_LIBS=ON -DZORVEK_MEMCHECK=ON -DZORVEK_UNITY_BUILD=ON -DZORVEK_TEST_PCH=ON >/dev/null
if [ ${#names[@]} -eq 0 ]; then
    mapfile -t names < <(ctest --test-dir "$tree" -N -L '^widgets$' | sed -n 's/^ *Test *#[0-9]*: *\([^ ]*\)$/\1/p')
fi
[ ${#names[@]} -gt 0 ] || { echo "memcheck: no test program to run" >&2; exit 1; }
cmake --build "$tree" -j "$build_jobs" --target "${names[@]}"
if $build_only; then
    exit 0
fi

logs=$tree/memcheck
rm -rf "$logs"
mkdir -p "$logs"
selected="^($(IFS='|'; echo "${names[*]}"))\$"
# The outcome is read from the logs below; ctest's own verdict also counts test failures.
# The tests' temporary files go with the run's other folders.
TMPDIR=$scratch/tmp ctest --test-dir "$tree" -R "$selected" -j "$run_jobs" || true

faults=0
echo
echo "memcheck: program, CPU seconds (user + system), wall seconds, verdict"
for name in "${names[@]}"; do
    log=$logs/$name.log
    verdict=clean
    if [ ! -s "$log" ]; then
        verdict="did not run"
    elif ! summary=$(grep -m1 -E '^==[0-9]+== ERROR SUMMARY: ' "$log"); then
        verdict="did not finish"
    elif ! grep -qE 'ERROR SUMMARY: 0 errors' <<<"$summary"; then
        verdict="memory errors: $(sed -E 's/.*ERROR SUMMARY: ([0-9]+) errors.*/\1/' <<<"$summary")"
    fi
    [ "$verdict" = clean ] || faults=$((faults + 1))
    if failed=$(grep -m1 -E '^Totals: .*[1-9][0-9]* failed' "$log"); then
        [ "$verdict" = clean ] && verdict="clean; test failures under valgrind's slowness: ${failed#Totals: }"
    fi
    times=$(sed -nE 's/^memcheck-seconds: cpu ([0-9.]+) user ([0-9.]+) system ([0-9.]+) wall$/\1 \2 \3/p' "$log")
    if [ -n "$times" ]; then
        read -r user system wall <<<"$times"
        printf '  %-28s %8.1f %8.1f  %s\n' "$name" "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }')" "$wall" \
            "$verdict"
    else
        printf '  %-28s %8s %8s  %s\n' "$name" - - "$verdict"
    fi
done

if [ "$faults" -gt 0 ]; then
    echo
    echo "memcheck: the errors, each after the program and test function it happened in:"
    for name in "${names[@]}"; do
        log=$logs/$name.log
        [ -s "$log" ] || continue
        awk -v program="$name" '
            /^INFO   : .* entering$/ { fn = $0; sub(/^INFO   : /, "", fn); sub(/ entering$/, "", fn) }
            /^==[0-9]+== [A-Z]/ && !/^==[0-9]+== (Memcheck,|Copyright|Using Valgrind|Command:|Parent PID|HEAP SUMMARY|ERROR SUMMARY|For lists|For counts|Use --track-origins|Warning:)/ {
                if (!inside) print "--- " program ": " fn
                inside = 1
            }
            inside { print }
            inside && /^==[0-9]+== *$/ { inside = 0 }
        ' "$log"
        grep -q -E '^==[0-9]+== ERROR SUMMARY: ' "$log" || echo "--- $name: ended before valgrind's summary (time-out or kill); see $log"
    done
    echo "memcheck: $faults of ${#names[@]} programs failed; logs in $logs" >&2
    exit 1
fi
echo "memcheck: ${#names[@]} programs, no access to freed or unowned memory"
