#!/usr/bin/env bash
# Builds and runs every test (AddressSanitizer + UndefinedBehaviorSanitizer) and builds the
# benchmarks in the same tree without running them (they are timed in a Release tree, see the
# README).
#
# CMAKE_BUILD_PARALLEL_LEVEL sets the build jobs and CTEST_PARALLEL_LEVEL the test jobs (both default
# to the number of cores), so the command can share a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
test_jobs=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
# Tests never touch the user's own preferences; the run's folders go when it ends.
source scripts/test_folders.sh
# Paths below the checkout are hashed relative to it, so ccache hits across clones and work trees.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_NOHASHDIR=1

# -g1 keeps the line tables that put file and line in every sanitizer report and drops the variables'
# debug information, which no report reads: each unit compiles in about a sixth less CPU time and
# links faster. The libraries compile in batches (ZORVEK_UNITY_BUILD) and the test programs start
# from shared precompiled headers (ZORVEK_TEST_PCH): each parses the Qt and JSON headers far fewer
# times.
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DZORVEK_SANITIZE=ON -DZORVEK_BUILD_BENCH=ON -DZORVEK_UNITY_BUILD=ON -DZORVEK_TEST_PCH=ON
cmake --build "$root/build-test"

# What the tests put in the temporary folder goes with the rest, also what a test ended by a crash or
# its time-out, or one that does not clean up, leaves there.
TMPDIR=$scratch/tmp ctest --test-dir "$root/build-test" --output-on-failure -j "$test_jobs" --timeout 300
