#!/usr/bin/env bash
# clang-tidy (Debian's, with the checks of the root .clang-tidy) over every
# C++ source a native build compiles: the game, its tools, tests,
# benchmarks and fuzzers, and the web build's native helpers (web/native),
# with the game's own headers they include. The page's own pieces
# (core/console/web/, web/main.cpp, web/music/, web/demo/) are compiled
# only by Emscripten and are not looked at.
#
# Usage: scripts/tidy.sh            all sources, one clang-tidy per processor
#        scripts/tidy.sh FILE...    only these sources
#
# The compile databases are build-tidy/'s, configured (never built) with
# clang and the fuzzers. Each finding is listed once as FILE:LINE:COL, and
# any fails. A finding that is no fault is silenced where it stands, with
# the reason:  // NOLINT(check-name): why it is right here
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-tidy

# Debug, so that the asserts are there to be looked at.
cmake -S . -B "$out/game" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DVEMAR_SANITIZE=OFF -DVEMAR_FUZZ=ON -DBUILD_TESTING=ON -DVEMAR_BENCH=ON > /dev/null
cmake -S web/native -B "$out/web-native" -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_EXPORT_COMPILE_COMMANDS=ON > /dev/null

# clang-tidy looks at a source once for each of its entries in the database,
# and some are compiled into several programs (the fuzzers' support, the
# layer probe): each database keeps the first entry of each source only.
# (CMake writes each entry as lines of its own between "{" and "}".)
for db in "$out/game" "$out/web-native"; do
  mkdir -p "$db/once"
  awk '
    $0 == "[" || $0 == "]" { next }
    /^\{/ { entry = ""; file = "" }
    /^ *"file": / { file = $0; sub(/,$/, "", file) }
    { entry = entry $0 "\n" }
    /^\},?$/ {
      if (!(file in seen)) { seen[file] = 1; sub(/,\n$/, "\n", entry); kept[n++] = entry }
    }
    END {
      print "["
      for (i = 0; i < n; i++) { e = kept[i]; if (i < n - 1) sub(/\}\n$/, "},\n", e); printf "%s", e }
      print "]"
    }' "$db/compile_commands.json" > "$db/once/compile_commands.json"
done

# Each source with the database that compiles it: the web helpers' own
# sources with theirs, the rest (the game's sources they share included)
# with the game's.
sources_of() { sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$1/once/compile_commands.json"; }
if (($#)); then
  wanted=()
  for f in "$@"; do wanted+=("$(realpath "$f")"); done
else
  # The checkout's own sources, not what a build folder holds.
  mapfile -t wanted < <(sources_of "$out/game" | grep "^$root/" | grep -v "^$root/build")
  mapfile -t -O "${#wanted[@]}" wanted < <(sources_of "$out/web-native" | grep "^$root/web/")
fi
jobs=()
for f in "${wanted[@]}"; do
  case $f in
    "$root"/web/*) jobs+=("$out/web-native/once" "$f") ;;
    *) jobs+=("$out/game/once" "$f") ;;
  esac
done

# Each source's findings go to a log of its own; a header's findings come
# once from every source that includes it, and are listed once.
mkdir -p "$out/logs"
rm -f "$out"/logs/*.log "$out"/logs/*.failed
export root out
headers="^$root/(bench|combat|core|fuzz|game|launcher|sound|tests|tools|town|web|world)/"
export headers
printf '%s\0' "${jobs[@]}" | xargs -0 -n 2 -P "$(nproc)" bash -c '
  log=$out/logs/$(echo "${2#"$root"/}" | tr / _).log
  clang-tidy -p "$1" --quiet --header-filter="$headers" "$2" > "$log" 2>&1 ||
    echo "clang-tidy failed on $2" > "$log.failed"' _

mapfile -t findings < <(cat "$out"/logs/*.log 2>/dev/null |
  grep -E '^/[^:]+:[0-9]+:[0-9]+: (warning|error):' | sed "s|^$root/||" | sort -u)
mapfile -t failed < <(cat "$out"/logs/*.failed 2>/dev/null || true)
if ((${#findings[@]})); then
  printf '%s\n' "${findings[@]}"
  echo "tidy: ${#findings[@]} findings in ${#wanted[@]} sources" \
    "(the whole report of a source: $out/logs/)"
  exit 1
fi
if ((${#failed[@]})); then
  printf '%s\n' "${failed[@]}"
  echo "tidy: clang-tidy failed (the reports: $out/logs/)"
  exit 1
fi
echo "tidy: ${#wanted[@]} sources, no findings"
