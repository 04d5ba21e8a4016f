#!/usr/bin/env bash
# The game in a web browser.
#
#   bash scripts/web.sh          builds the site into build-web/site/
#   bash scripts/web.sh serve    ... and serves it on http://127.0.0.1:8080/
#   bash scripts/web.sh test     ... and runs the browser and sound tests
#
# Needs what scripts/setup.sh installs (Emscripten, Node.js, Chromium).
# PORT chooses another port for serve.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
site=$out/site

case "${1:-build}" in
  build | serve | test) ;;
  *)
    echo "usage: bash scripts/web.sh [build | serve | test]" >&2
    exit 2
    ;;
esac

bash scripts/setup.sh

# Debian's Emscripten runs its JavaScript tools on the machine's Node.js,
# which finds Debian's packaged modules (acorn and the like) only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The node modules of the tests, exactly as the lock file says.
if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi

# The native helpers that compare the page's FM chip with the game's.
cmake -S web/native -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$out/native" -j2 > /dev/null

# The site: the page's own scripts, then each program compiled to wasm.
mkdir -p "$site/page" "$site/opl2" "$site/demo"
cp web/page/*.js "$site/page/"
cp web/opl2/opl2.js web/opl2/worklet.js "$site/opl2/"
cp web/demo/index.html web/demo/demo-page.js "$site/demo/"

emflags=(-std=c++20 -O2 -Wall -Wextra -fexceptions -sASYNCIFY -sENVIRONMENT=web
         -sALLOW_MEMORY_GROWTH -lidbfs.js)
# The test page of the toolchain: rebuilt when its source changed.
if [ ! -f "$site/demo/demo.js" ] || [ web/demo/demo.cpp -nt "$site/demo/demo.js" ]; then
  em++ "${emflags[@]}" web/demo/demo.cpp -o "$site/demo/demo.js"
fi

case "${1:-build}" in
  serve)
    exec node web/serve.js "$site" "${PORT:-8080}"
    ;;
  test)
    cd web && exec node --test tests/
    ;;
esac
