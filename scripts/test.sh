#!/usr/bin/env bash
# Builds and runs every test (AddressSanitizer + UndefinedBehaviorSanitizer), and builds the
# benchmarks in a Release tree without running them.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

bash scripts/deps.sh

jobs=$(nproc)
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
# Tests never touch the user's own preferences.
export XDG_CONFIG_HOME=$(mktemp -d)
# Paths below the checkout are hashed relative to it, so ccache hits across clones and work trees.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}

cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZORVEK_SANITIZE=ON
cmake --build "$root/build-test" -j "$jobs"

cmake -S "$root" -B "$root/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZORVEK_BUILD_TESTS=OFF -DZORVEK_BUILD_BENCH=ON
cmake --build "$root/build-bench" -j "$jobs"

ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs" --timeout 300
