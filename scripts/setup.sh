#!/usr/bin/env bash
# Installs the Debian packages a task needs, when any is missing. Runs
# apt-get as root, or through sudo.
#
#   bash scripts/setup.sh play   building and playing the game
#   bash scripts/setup.sh test   ... and everything the tests need (the default)
#   bash scripts/setup.sh web    ... and the web build with its browser tests
set -euo pipefail
mode="${1:-test}"

# Building the game and playing it.
play_packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libadplug-dev)
# The tests and benchmarks, the checks of the manual and the desktop files,
# a virtual display for trying the window, and clang: the fuzzers (with
# libFuzzer), the second compiler, the form of the code and its checks.
test_packages=(googletest libgtest-dev libbenchmark-dev
               desktop-file-utils appstream groff-base xvfb xauth
               clang libclang-rt-14-dev clang-format clang-tidy)
# The web build and its browser tests (scripts/web.sh): the compiler to wasm
# and the browser, without the desktop services they would recommend.
web_packages=(emscripten chromium)

case "$mode" in
  play) packages=("${play_packages[@]}"); extra=() ;;
  test) packages=("${play_packages[@]}" "${test_packages[@]}"); extra=() ;;
  web) packages=("${play_packages[@]}"); extra=("${web_packages[@]}") ;;
  *)
    echo "usage: bash scripts/setup.sh [play | test | web]" >&2
    exit 2
    ;;
esac

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_extra < <(missing_of "${extra[@]}")
if [ "$mode" = web ]; then
  # Node.js and npm may come from elsewhere than Debian (npm then ships inside
  # the nodejs package): only a missing command calls for Debian's.
  command -v node > /dev/null || missing_extra+=(nodejs)
  command -v npm > /dev/null || missing_extra+=(npm)
fi

if ((${#missing[@]} + ${#missing_extra[@]})); then
  echo "Installing: ${missing[*]} ${missing_extra[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
  if ((${#missing_extra[@]})); then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing_extra[@]}"
  fi
fi
