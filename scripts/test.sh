#!/usr/bin/env bash
# Installs what is missing, then checks everything, stopping at the first
# step that fails:
#   format   every C++ file in the form of .clang-format (scripts/check-format.sh)
#   build    everything with g++, Debug with the sanitizers, warnings as errors
#   tests    every test, leak checks on (tests/lsan.supp: the system's leaks only)
#   clang    everything again with clang, warnings as errors (build-clang/)
#   tidy     clang-tidy's checks of .clang-tidy (scripts/tidy.sh)
#   fuzz     a short run of every fuzzer (scripts/fuzz.sh)
#   web      the page's tests in Chromium (scripts/web.sh test)
# and tells how long each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
# The leak checks of the native runs the page's tests compare with (the
# tests of the native build get theirs from tests/CMakeLists.txt).
lsan="detect_leaks=1:suppressions=$PWD/tests/lsan.supp:print_suppressions=0"

times=()
step() {
  local name=$1 start=$SECONDS
  shift
  echo "== $name"
  "$@"
  times+=("$(printf '%-7s %4d s' "$name" $((SECONDS - start)))")
  echo "== $name: $((SECONDS - start)) s"
}

build_gcc() {
  cmake -S . -B build-test -DCMAKE_BUILD_TYPE=Debug -DVEMAR_WERROR=ON > /dev/null
  cmake --build build-test -j"$jobs"
}
run_tests() { (cd build-test && ctest --output-on-failure -j"$jobs"); }
# Only compiled, never run: no sanitizers, no optimisation, no debug
# information, which makes it the cheapest build that shows clang's warnings.
build_clang() {
  cmake -S . -B build-clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-O0 -DVEMAR_SANITIZE=OFF -DVEMAR_WERROR=ON > /dev/null
  cmake --build build-clang -j"$jobs" > build-clang/build.log 2>&1 || {
    grep -v '^\[' build-clang/build.log | tail -n 60
    return 1
  }
}
# The game in a web page, compared with this build's native programs.
web_tests() { LSAN_OPTIONS=$lsan VEMAR_NATIVE_BUILD=build-test bash scripts/web.sh test; }

step format bash scripts/check-format.sh
step build build_gcc
step tests run_tests
step clang build_clang
step tidy bash scripts/tidy.sh
step fuzz bash scripts/fuzz.sh
step web web_tests
echo "== all checks passed in $SECONDS s:"
printf '   %s\n' "${times[@]}"
