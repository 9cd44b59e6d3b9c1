#!/usr/bin/env bash
# Builds Ferolith and its test suite (release build in ./build) and runs the
# tests with ctest, as many at once as there are cores. Exits non-zero when
# anything fails.
#   ./test.sh          the program and its GoogleTest suite, without the
#                      long cases: the first check of a fresh clone
#   ./test.sh --full   everything: also the long cases, the Python package
#                      (built when pybind11 is installed) and its pytest
#                      suite, and the workflow; CI runs this
set -euo pipefail
cd "$(dirname "$0")"

full=0
case "${1:-}" in
    "") ;;
    --full) full=1 ;;
    *) echo "usage: $0 [--full]" >&2; exit 2 ;;
esac

# The Python module (built when pybind11 is there), its pytest suite and
# the check of its type stubs (mypy).
if ((full)); then
    extra_packages=(python3-dev python3-pybind11 python3-pytest python3-numpy python3-pandas python3-mypy)
fi
source scripts/need-packages.sh

jobs=$(nproc)
# A new build folder uses Ninja where it is installed: it has less overhead
# than make's recursive runs and dependency scans (about 10 s of a first
# build here). A folder configured before keeps its generator.
generator=()
if [[ ! -f build/CMakeCache.txt ]] && command -v ninja >/dev/null; then
    generator=(-G Ninja)
fi
cmake -S . -B build ${generator[@]+"${generator[@]}"} -DCMAKE_BUILD_TYPE=Release -DFEROLITH_TESTS=ON
cd build
if ((full)); then
    cmake --build . -j "$jobs"
    ctest -j "$jobs" --output-on-failure
else
    cmake --build . -j "$jobs" --target Ferolith ferolith_tests
    ctest -j "$jobs" --output-on-failure --label-exclude full
fi
