#!/usr/bin/env bash
# Installs what is missing, builds everything (Debug, with the sanitizers)
# and runs every test, then a short run of every fuzzer (scripts/fuzz.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$(nproc)"
cd ..
bash scripts/fuzz.sh
