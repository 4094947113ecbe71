#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when any is missing.
set -euo pipefail

packages=(
  g++ cmake make pkg-config ccache
  libsdl2-dev libpugixml-dev libminizip-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libvorbis-dev libopenmpt-dev
  libgtest-dev googletest libgmock-dev libbenchmark-dev
  xvfb xauth libxtst-dev
  clang libclang-rt-14-dev
  libpixman-1-dev libmuparser-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then sudo="sudo"; else
    echo "Need root (or sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
