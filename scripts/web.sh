#!/usr/bin/env bash
# The game in a web browser.
#
#   bash scripts/web.sh          builds the site into build-web/site/
#   bash scripts/web.sh serve    ... and serves it on http://127.0.0.1:8080/
#   bash scripts/web.sh test     ... and runs the browser and sound tests
#
# Needs what scripts/setup.sh installs (Emscripten, Node.js, Chromium).
# PORT chooses another port for serve. VEMAR_NATIVE_BUILD names a native
# build folder to use instead of build/ (the test command passes its own).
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

bash scripts/setup.sh web

# Debian's Emscripten runs its JavaScript tools on the machine's Node.js,
# which finds Debian's packaged modules (acorn and the like) only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The node modules of the tests, exactly as the lock file says.
if [ ! -d web/node_modules ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
fi

# The native game: its data compilers make the page's data, and its
# headless runs are what the page is compared with.
native=${VEMAR_NATIVE_BUILD:-build}
native=$(cd "$(dirname "$native")" && pwd)/$(basename "$native")
if [ ! -f "$native/CMakeCache.txt" ]; then
  cmake -S . -B "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$native" -j2 --target VEMARCNJ launcher roler vemar_data vemar_songs > /dev/null
export VEMAR_NATIVE_GAME=$native/game
# The native helpers that compare the page's FM chip with the game's.
cmake -S web/native -B "$out/native" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$out/native" -j2 > /dev/null

# The site: the page's own scripts, then each program compiled to wasm.
mkdir -p "$site/page" "$site/opl2" "$site/demo"
cp web/index.html "$site/"
cp web/page/*.js "$site/page/"
cp web/opl2/opl2.js web/opl2/worklet.js "$site/opl2/"
cp web/demo/index.html web/demo/demo-page.js "$site/demo/"

# True when $1 is missing or older than any of the other files.
stale() {
  local target=$1 f
  shift
  [ -f "$target" ] || return 0
  for f in "$@"; do [ "$f" -nt "$target" ] && return 0; done
  return 1
}

# The music service for the audio thread: the game's song player as a wasm
# module of its own, without JavaScript glue (the audio thread loads no
# scripts). Its chip's writes and samples are imports the sound card gives.
# Without glue, only the browser's own wasm exceptions can carry the song
# reader's fault messages.
music_sources=(web/music/music_service.cpp web/music/PageOpl.cpp sound/Song.cpp sound/SongPlayer.cpp
               sound/FmChip.cpp core/console/Printable.cpp)
if stale "$site/opl2/music.wasm" "${music_sources[@]}" sound/*.h; then
  em++ -std=c++20 -O2 -Wall -fwasm-exceptions -sSTANDALONE_WASM --no-entry -sERROR_ON_UNDEFINED_SYMBOLS=0 \
    -I. "${music_sources[@]}" -o "$site/opl2/music.wasm" 2>&1 |
    { grep -v "undefined symbol: opl_" || true; }
fi

# The game's compiled data, as the native game folder has it (maps, towns,
# glyphs, title picture and songs; not what a native game wrote there):
# the page loads it into the game's folder.
rm -rf "$out/data.new"
mkdir -p "$out/data.new"
find "$native/game" -maxdepth 1 -type f \( -name '*.dat' -o -name '*.cit' -o -name '*.song' \
  -o -name '*.FNT' \) ! -name persona.dat ! -name link.dat -exec cp -p {} "$out/data.new/" \;
if [ -d "$out/data" ] && diff -rq "$out/data" "$out/data.new" > /dev/null; then
  rm -rf "$out/data.new"
else
  rm -rf "$out/data"
  mv "$out/data.new" "$out/data"
fi

# The game itself: both programs in one module.
emcmake cmake -S web -B "$out/game" -DVEMAR_GAME_DATA="$out/data" -DVEMAR_SITE="$site" \
  > "$out/configure.log" 2>&1 || { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out/game" -j2 2>&1 | { grep -v "^\[\|^Scanning\|^Consolidate" || true; }
[ -f "$site/vemar.wasm" ] || { echo "web.sh: the game was not built" >&2; exit 1; }

emflags=(-std=c++20 -O2 -Wall -Wextra -fexceptions -sASYNCIFY -sENVIRONMENT=web
         -sALLOW_MEMORY_GROWTH -lidbfs.js)
# The test page of the toolchain.
if stale "$site/demo/demo.js" web/demo/demo.cpp; then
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
