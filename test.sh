#!/usr/bin/env bash
# Builds Ferolith and its test suite (release build in ./build) and runs
# every test with ctest. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

source scripts/need-packages.sh

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFEROLITH_TESTS=ON
cmake --build build -j "$(nproc)"
cd build
ctest --output-on-failure
