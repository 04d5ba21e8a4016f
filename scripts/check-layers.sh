#!/usr/bin/env bash
# The layers of the game, held to their order: every #include "..." of a
# folder may name only that folder or one of the folders below it.
#
#   core/console <- core/glyphs <- core <- sound <- combat, world, town <- game
#   launcher on core and sound
#   core/console/web (the page's own console pieces) on core/console only
#
# combat, world and town never include each other; only game (the main
# program) knows every subsystem. Only core/console talks to the platform
# library (#include <SDL...>). tools/, tests/ and bench/ are not held.
#
# Usage: scripts/check-layers.sh [SOURCE_ROOT]   (default: this repository)
# Prints one line per include that breaks the order and fails; else passes.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
cd "$root"

below_core="core core/glyphs core/console"
declare -A may_include=(
  [core/console]="core/console"
  [core/console/web]="core/console/web core/console"
  [core/glyphs]="core/glyphs core/console"
  [core]="$below_core"
  [sound]="sound $below_core"
  [combat]="combat sound $below_core"
  [world]="world sound $below_core"
  [town]="town sound $below_core"
  [launcher]="launcher sound $below_core"
  [game]="game combat world town sound $below_core"
)
folders=(core/console core/console/web core/glyphs core sound combat world town launcher game)

broken=0
checked=0
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || continue
  allowed=" ${may_include[$folder]} "
  list="${may_include[$folder]// /, }"
  for file in "$folder"/*.h "$folder"/*.cpp; do
    [ -f "$file" ] || continue
    checked=$((checked + 1))
    while IFS=: read -r line text; do
      include="${text#*\"}"
      include="${include%%\"*}"
      target="$(dirname "$include")"
      [ "$target" = "." ] && target="$folder"  # a name without a folder is the file's own
      if [[ "$allowed" != *" $target "* ]]; then
        echo "$file:$line: includes \"$include\"; $folder may include only $list"
        broken=$((broken + 1))
      fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
    [ "$folder" = core/console ] && continue
    while IFS=: read -r line text; do
      include="${text#*<}"
      include="${include%%>*}"
      echo "$file:$line: includes <$include>; only core/console talks to the platform library"
      broken=$((broken + 1))
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*<SDL' "$file" || true)
  done
done

if [ "$broken" -ne 0 ]; then
  echo "check-layers: $broken include(s) break the layers"
  exit 1
fi
echo "check-layers: the includes of $checked files keep the layers"
