#!/usr/bin/env bash
# Installs what is missing, builds the game and starts the launcher in the
# game folder. Arguments go to the launcher (MUSICSWITCH turns music on).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
cd build/game
exec ./launcher "$@"
