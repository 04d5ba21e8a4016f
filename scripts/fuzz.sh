#!/usr/bin/env bash
# Builds the fuzzers of fuzz/ (clang with libFuzzer, AddressSanitizer and
# UBSan) in build-fuzz/ and runs each of them: first on its kept regression
# inputs (fuzz/regressions/NAME/), then fuzzing for FUZZ_SECONDS seconds from
# its seed corpus (fuzz/corpus/NAME/) and what earlier runs found (kept in
# build-fuzz/corpus/NAME/). Any crash, sanitizer finding, broken check or
# hang fails; the input is kept in build-fuzz/findings/.
#
#   bash scripts/fuzz.sh              about a minute in all (6 s a fuzzer)
#   bash scripts/fuzz.sh --long       ten minutes a fuzzer (FUZZ_SECONDS=600)
#   bash scripts/fuzz.sh song keys    only these fuzzers
#
# A finding, once fixed, is kept: copy its input into fuzz/regressions/NAME/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD  # the fuzzers that play the files work in a scratch folder: paths are whole

seconds=${FUZZ_SECONDS:-6}
names=()
for arg in "$@"; do
  case $arg in
    --long) seconds=${FUZZ_SECONDS:-600} ;;
    -*) echo "usage: scripts/fuzz.sh [--long] [NAME...]" >&2; exit 2 ;;
    *) names+=("$arg") ;;
  esac
done
all=(persona link map cit fnt title keys song request)
((${#names[@]})) || names=("${all[@]}")

# The longest input each may try: a map and its keys, a whole town file, the
# title picture; small texts for the rest.
declare -A max_len=([persona]=4096 [link]=256 [map]=10100 [cit]=10000 [fnt]=3400
                    [title]=8400 [keys]=4096 [song]=8192 [request]=1024)

cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DVEMAR_FUZZ=ON -DBUILD_TESTING=OFF \
  -DVEMAR_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" >/dev/null
cmake --build build-fuzz -j"$(nproc)" --target vemar_fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
mkdir -p build-fuzz/findings build-fuzz/logs
failed=()
summary=()
for name in "${names[@]}"; do
  fuzzer=$root/build-fuzz/fuzz/${name}_fuzz
  [[ -x $fuzzer ]] || { echo "no fuzzer $name" >&2; exit 2; }
  log=build-fuzz/logs/$name.log
  # The kept inputs of earlier findings, each run once.
  regressions=()
  if [[ -d fuzz/regressions/$name ]]; then
    mapfile -t regressions < <(find "$root/fuzz/regressions/$name" -type f | sort)
  fi
  if ((${#regressions[@]})); then
    if ! "$fuzzer" "${regressions[@]}" >"$log" 2>&1; then
      echo "FUZZ $name: a regression input fails again (see $log)"
      tail -n 30 "$log"
      failed+=("$name")
      continue
    fi
  fi
  dict=()
  [[ -f fuzz/dict/$name.dict ]] && dict=(-dict="$root/fuzz/dict/$name.dict")
  mkdir -p "build-fuzz/corpus/$name"
  if "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -max_len="${max_len[$name]}" "${dict[@]}" -print_final_stats=1 \
       -artifact_prefix="$root/build-fuzz/findings/$name-" \
       "$root/build-fuzz/corpus/$name" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    summary+=("$(printf '%-8s %9s executions, %2d regression inputs, no findings' \
                 "$name" "${runs:-?}" "${#regressions[@]}")")
  else
    echo "FUZZ $name: a finding (input kept in build-fuzz/findings/, log $log)"
    grep -E "FINDING|ERROR|runtime error|SUMMARY|Test unit written" "$log" | head -n 20
    failed+=("$name")
  fi
done
printf '%s\n' "${summary[@]}"
if ((${#failed[@]})); then
  echo "fuzz: findings in ${failed[*]}"
  exit 1
fi
echo "fuzz: ${#names[@]} fuzzers, ${seconds} s each, no findings"
