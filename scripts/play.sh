#!/usr/bin/env bash
# Installs what is missing, builds the game (only what playing needs: the
# programs, the data, the icons and the manual page) and starts it through
# the vemar command in the game folder build/game, where the saved
# adventurer lies too. Arguments go to vemar (MUSICSWITCH or --music turns
# music on; vemar --help lists the rest).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DVEMAR_BENCH=OFF \
  > /dev/null
cmake --build build -j"$(nproc)" --target vemar_play
exec build/game/vemar "$@"
