#!/usr/bin/env bash
# Builds the browser build's sysroot once: SDL2 and Bullet compiled with Emscripten from
# Debian's own sources (Emscripten's ports would download them, and there is no network for
# that), Debian's header-only nlohmann-json and the stb implementations, with the CMake and
# pkg-config files the game's CMake looks for. Prints the sysroot's path.
#
# The sysroot is kept in a cache folder keyed by everything that goes into it (the source
# versions, the compiler, this script and the SDL build files), so a rebuild of the game reuses
# it and a changed input makes a new one:
#   ROPEHAUL_WEB_CACHE   cache folder (default: $XDG_CACHE_HOME/ropehaul-web, else ~/.cache/...)
#   ROPEHAUL_WEB_JOBS    parallel compile jobs (default: nproc)
#
# Sources come through apt with a private list of deb-src entries built from the system's own
# Debian sources, so the machine's apt configuration is left as it is.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${ROPEHAUL_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/ropehaul-web}
jobs=${ROPEHAUL_WEB_JOBS:-$(nproc 2>/dev/null || echo 2)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
mkdir -p "$cache"
log() { echo "web sysroot: $*" >&2; }
quiet() {  # runs a build step with its output in the log, shown only when it fails
  if ! "$@" >>"$work/build.log" 2>&1; then
    tail -40 "$work/build.log" >&2
    log "failed: $* (log: $work/build.log)"
    exit 1
  fi
}

# [SECTION] sources through apt, without touching the system's apt lists
apt_dir="$cache/apt"
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=root"
  -qq)
source_version() {  # package -> newest source version in the private lists
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}
if [ ! -d "$apt_dir/lists" ] || [ -z "$(find "$apt_dir/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null)" ]; then
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
  rm -f "$apt_dir/sources.list.d/"*
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && grep -q 'debian' "$f" && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb\s' /etc/apt/sources.list | grep debian | sed 's/^deb\s/deb-src /' >"$apt_dir/sources.list.d/system.list" || true
  fi
  log "reading Debian's source lists"
  apt-get "${apt_opts[@]}" update
fi
sdl_version=$(source_version libsdl2)
bullet_version=$(source_version bullet)
[ -n "$sdl_version" ] && [ -n "$bullet_version" ] || { log "no SDL2 or Bullet sources in Debian's lists"; exit 1; }

key=$( (echo "$sdl_version $bullet_version"; emcc --version | head -1; cat "$0" "$here"/sdl2/* "$here"/stb_impl.c) | sha256sum | cut -c1-16)
sysroot="$cache/sysroot-$key"
if [ -f "$sysroot/.complete" ]; then
  echo "$sysroot"
  exit 0
fi

work="$cache/work-$key"
rm -rf "$work" "$sysroot"
mkdir -p "$work" "$sysroot/include" "$sysroot/lib/pkgconfig" "$sysroot/share/cmake"
(cd "$work" && quiet apt-get "${apt_opts[@]}" source --download-only "libsdl2=$sdl_version" "bullet=$bullet_version")
for dsc in "$work"/*.dsc; do
  (cd "$work" && quiet dpkg-source --no-check -x "$dsc" "src-$(basename "$dsc" | cut -d_ -f1)")
done

# [SECTION] SDL2: the subsystems of SDL's Emscripten configuration, no configure checks
log "SDL2 $sdl_version"
quiet emcmake cmake -S "$here/sdl2" -B "$work/sdl-build" -DSDL_SOURCE_DIR="$work/src-libsdl2" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$sysroot"
quiet cmake --build "$work/sdl-build" -j "$jobs"
quiet cmake --install "$work/sdl-build"

# [SECTION] Bullet: single precision like Debian's, only the libraries the game links. A unity
# build compiles it three times faster under emcc, with the same results (no fused or
# reassociated arithmetic either way).
log "Bullet $bullet_version"
quiet emcmake cmake -S "$work/src-bullet" -B "$work/bullet-build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX="$sysroot" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_BULLET3=OFF -DBUILD_EXTRAS=OFF -DBUILD_PYBULLET=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DINSTALL_LIBS=ON \
  -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16
libs=(LinearMath BulletCollision BulletDynamics)
quiet cmake --build "$work/bullet-build" -j "$jobs" --target "${libs[@]}"
for lib in "${libs[@]}"; do quiet cmake --install "$work/bullet-build/src/$lib"; done
cp "$work/src-bullet/src/btBulletCollisionCommon.h" "$work/src-bullet/src/btBulletDynamicsCommon.h" \
  "$sysroot/include/bullet/"
cat >"$sysroot/lib/pkgconfig/bullet.pc" <<EOF
prefix=$sysroot
Name: bullet
Description: Bullet physics for the browser build
Version: ${bullet_version%%+*}
Libs: -L\${prefix}/lib -lBulletDynamics -lBulletCollision -lLinearMath
Cflags: -I\${prefix}/include/bullet
EOF

# [SECTION] header-only libraries and stb: linked in, never -I/usr/include (it would shadow
# Emscripten's own C library headers)
log "nlohmann-json, stb"
cp -r /usr/include/nlohmann "$sysroot/include/"
cp -r /usr/share/cmake/nlohmann_json "$sysroot/share/cmake/"
cp -r /usr/include/stb "$sysroot/include/"
quiet emcc -O2 -c "$here/stb_impl.c" -I"$sysroot/include" -o "$work/stb_impl.o"
quiet emar rcs "$sysroot/lib/libstb.a" "$work/stb_impl.o"

touch "$sysroot/.complete"
rm -rf "$work"
# Sysroots of older recipes, unused for a week (another checkout may still build with one).
find "$cache" -maxdepth 1 -name 'sysroot-*' ! -name "sysroot-$key" -mtime +7 -exec rm -rf {} +
log "ready in $sysroot"
echo "$sysroot"
