#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when
# any is missing. Runs apt-get as root, or through sudo.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libadplug-dev
          googletest libgtest-dev libbenchmark-dev
          desktop-file-utils appstream groff-base)
packages+=(clang libclang-rt-14-dev)  # the fuzzers: clang with libFuzzer
# The web build and its browser tests (scripts/web.sh): the compiler to wasm
# and the browser, without the desktop services they would recommend.
web_packages=(emscripten chromium)

missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_web < <(missing_of "${web_packages[@]}")
# Node.js and npm may come from elsewhere than Debian (npm then ships inside
# the nodejs package): only a missing command calls for Debian's.
command -v node > /dev/null || missing_web+=(nodejs)
command -v npm > /dev/null || missing_web+=(npm)

if ((${#missing[@]} + ${#missing_web[@]})); then
  echo "Installing: ${missing[*]} ${missing_web[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
  fi
  if ((${#missing_web[@]})); then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${missing_web[@]}"
  fi
fi
