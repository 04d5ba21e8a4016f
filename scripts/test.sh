#!/usr/bin/env bash
# Installs what is missing, builds everything (Debug, with the sanitizers)
# and runs every test: the native ones, a short run of every fuzzer
# (scripts/fuzz.sh), then the page's tests in Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-test -j"$(nproc)"
(cd build-test && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j"$(nproc)")
bash scripts/fuzz.sh
# The game in a web page, compared with this build's native programs.
ASAN_OPTIONS=detect_leaks=0 VEMAR_NATIVE_BUILD=build-test bash scripts/web.sh test
