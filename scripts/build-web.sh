#!/usr/bin/env bash
# Builds the browser version of the game (WebAssembly + WebGL 2) into a static site folder:
#   index.html  the page (full-window canvas, touch and mouse)
#   index.js, index.wasm, index.data   the program and the players' data (levels, assets, font)
#   manifest.webmanifest, icon-*.png   so a phone can add it to its home screen
# and next to each file its precompressed .br and .gz copies, for a server that sends them
# (Content-Encoding: br / gzip). Any static file server serves the folder; the game needs no
# server code. Serve it and open it, e.g.:
#   python3 -m http.server -d build-web/site 8000     then http://localhost:8000/
#
# Usage: bash scripts/build-web.sh [SITE_DIR]   (default build-web/site)
# The first run installs Emscripten and the other tools with apt and builds SDL2 and Bullet for
# the web from Debian's sources into a cache (scripts/web/sysroot.sh, a few minutes); later runs
# reuse it and rebuild only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
site=${1:-build-web/site}
build=build-web
jobs=${ROPEHAUL_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs} ROPEHAUL_WEB_JOBS=$jobs

bash scripts/setup.sh web >&2
sysroot=$(bash scripts/web/sysroot.sh)

# Emscripten's CMake support keeps find_package and find_library inside the sysroot; pkg-config
# needs to be told the same, or it would hand out the host's Bullet.
export PKG_CONFIG_LIBDIR=$sysroot/lib/pkgconfig PKG_CONFIG_PATH=
# A new sysroot (new sources or build recipe) invalidates what CMake found in the old one.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qx "CMAKE_FIND_ROOT_PATH:[A-Z]*=$sysroot" "$build/CMakeCache.txt"; then
  rm "$build/CMakeCache.txt"
fi
# No precompiled headers: the page's libraries are built with different optimisation flags
# (cmake/Web.cmake), and one header can't serve them all.
emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$sysroot" \
  -DCMAKE_PREFIX_PATH="$sysroot" -DBUILD_TESTING=OFF -DROPEHAUL_BENCH=OFF -DROPEHAUL_PCH=OFF \
  -DROPEHAUL_WERROR="${ROPEHAUL_WERROR:-OFF}" >/dev/null
cmake --build "$build" -j "$jobs" --target ropehaul

# The site: the program, the page's manifest and icons, and compressed copies.
rm -rf "$site"
mkdir -p "$site"
cp "$build"/index.html "$build"/index.js "$build"/index.wasm "$build"/index.data app/web/manifest.webmanifest "$site/"
for size in 48 256 512; do
  cp "assets/icons/ropehaul-$size.png" "$site/icon-$size.png"
done
for f in "$site"/*; do
  case "$f" in *.png) continue ;; esac  # already compressed
  brotli -q 11 -k -f "$f"
  gzip -9 -n -k -f "$f"
done

# What a player downloads (brotli), largest first.
total=0
printf 'web: %s\n' "$site" >&2
for f in $(ls -S "$site" | grep -v '\.br$\|\.gz$'); do
  sent="$site/$f"
  [ -f "$sent.br" ] && sent="$sent.br"
  bytes=$(stat -c %s "$sent")
  total=$((total + bytes))
  printf '  %-22s %8d bytes raw, %8d sent\n' "$f" "$(stat -c %s "$site/$f")" "$bytes" >&2
done
printf '  %-22s %8s           %8d bytes (%d kB)\n' "total" "" "$total" "$((total / 1000))" >&2
