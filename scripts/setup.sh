#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need. Safe to run twice:
# apt-get skips what is already there, and nothing else is touched.
# Usage: bash scripts/setup.sh [web] [browser]
#   web      also the browser build's tools (scripts/build-web.sh): Emscripten, apt's source
#            unpacker, brotli, the font subsetter
#   browser  also Chromium, which the browser test drives (scripts/test-web.sh)
set -euo pipefail

packages=(
  cmake g++ make pkg-config clang-format
  clang libclang-rt-14-dev llvm
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev
  libsdl2-dev libepoxy-dev
  libimgui-dev
  nlohmann-json3-dev
  libstb-dev fonts-dejavu-core
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
  dpkg-dev file desktop-file-utils appstream
)
for group in "$@"; do
  case "$group" in
    web) packages+=(emscripten dpkg-dev brotli libharfbuzz-bin) ;;
    browser) packages+=(chromium) ;;
    *) echo "setup: unknown group $group (web, browser)" >&2 && exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "setup: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
