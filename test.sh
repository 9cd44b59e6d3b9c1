#!/usr/bin/env bash
# Builds Ferolith and its test suite (release build in ./build) and runs
# every test with ctest. Exits non-zero when anything fails.
set -euo pipefail
cd "$(dirname "$0")"

# What the build needs, as Debian packages.
packages=(cmake g++ make libgtest-dev zlib1g-dev)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing ${missing[*]} ..."
        apt-get update
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
    else
        echo "These packages are missing: ${missing[*]}" >&2
        echo "Install them, then run this script again:" >&2
        echo "  sudo apt-get install ${missing[*]}" >&2
        exit 1
    fi
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DFEROLITH_TESTS=ON
cmake --build build -j "$(nproc)"
cd build
ctest --output-on-failure
