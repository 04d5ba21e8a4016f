#!/usr/bin/env bash
# Every C++ file of the repository in the form the root .clang-format gives
# it (clang-format 14, Debian's clang-format).
#
# Usage: scripts/check-format.sh          names each file out of form and fails
#        scripts/check-format.sh --fix    puts every file into form instead
set -euo pipefail
cd "$(dirname "$0")/.."

fix=0
case "${1:-}" in
  "") ;;
  --fix) fix=1 ;;
  *)
    echo "usage: scripts/check-format.sh [--fix]" >&2
    exit 2
    ;;
esac

# Another version puts some lines otherwise: its report would be no drift.
version=$(clang-format --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
if [ "$version" != 14 ]; then
  echo "check-format: the form is clang-format 14's, this is $(clang-format --version)" >&2
  exit 2
fi

# The repository's files and the new ones not yet added (but not what
# .gitignore leaves out, such as the build folders).
files=()
while IFS= read -r f; do
  [ -f "$f" ] && files+=("$f")
done < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
if ((${#files[@]} == 0)); then
  echo "check-format: no C++ files (is this a git checkout?)" >&2
  exit 2
fi
if ((fix)); then
  clang-format -i "${files[@]}"
  echo "check-format: ${#files[@]} files put into form"
  exit 0
fi

# One run over all files; each place out of form is reported as
# "FILE:LINE:COL: error: ...", so the files are the names before the colons.
report=$(clang-format --dry-run -Werror "${files[@]}" 2>&1) && status=0 || status=$?
mapfile -t drifted < <(grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<< "$report" | cut -d: -f1 | sort -u)
if ((status != 0 && ${#drifted[@]} == 0)); then
  echo "$report" >&2
  echo "check-format: clang-format failed" >&2
  exit 1
fi
if ((${#drifted[@]})); then
  printf '%s: not in the form of .clang-format\n' "${drifted[@]}"
  echo "check-format: ${#drifted[@]} of ${#files[@]} files out of form;" \
    "scripts/check-format.sh --fix mends them"
  exit 1
fi
echo "check-format: all ${#files[@]} C++ files in form"
