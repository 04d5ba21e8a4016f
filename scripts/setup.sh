#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, when
# any is missing. Runs apt-get as root, or through sudo.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libpng-dev libadplug-dev
          googletest libgtest-dev libbenchmark-dev
          desktop-file-utils appstream groff-base)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
