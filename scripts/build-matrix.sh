#!/usr/bin/env bash
# Builds every configuration a user or a packager makes, warnings as errors, and runs each one's
# tests. Not part of the test command (it is 8 full builds: roughly 3 CPU-hours, 7 to 30 minutes
# a configuration at JOBS=4 with ccache cold, much less warm); run it before a release and after
# changing the build.
#
#   gcc-Release  gcc-RelWithDebInfo  gcc-Debug        g++ with CMake's build types
#   clang-Release  clang-RelWithDebInfo  clang-Debug  clang++ likewise
#   dpkg-buildflags   g++ with Debian's own flags (dpkg-buildflags, hardening=+all, build type
#                     None), as a Debian package build compiles
#   game-only         -DBUILD_TESTING=OFF: the game alone, without GoogleTest or benchmarks;
#                     it installs, and its Debian package is made and checked
#
# Usage: bash scripts/build-matrix.sh [--no-tests] [CONFIG...]   (default: all of them)
# Builds go to build-matrix/CONFIG; JOBS=N sets the parallelism (default 6). ccache is used when
# installed. Ends with a table of each configuration's result and fails if any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-6}
run_tests=1
configs=()
for arg in "$@"; do
  case $arg in
    --no-tests) run_tests=0 ;;
    -h | --help)
      sed -n '2,/^set /s/^# \{0,1\}//p' "$0"  # the comment at the top
      exit 0
      ;;
    *) configs+=("$arg") ;;
  esac
done
all=(gcc-Release gcc-RelWithDebInfo gcc-Debug clang-Release clang-RelWithDebInfo clang-Debug dpkg-buildflags game-only)
[ ${#configs[@]} -gt 0 ] || configs=("${all[@]}")
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export SDL_AUDIODRIVER=dummy
mkdir -p build-matrix
results=()

for config in "${configs[@]}"; do
  dir=build-matrix/$config
  log=build-matrix/$config.log
  # No precompiled headers: every file must include what it uses.
  args=(-DROPEHAUL_WERROR=ON -DROPEHAUL_PCH=OFF "${launcher[@]}")
  env=()
  case $config in
    gcc-*) env=(CC=gcc CXX=g++) args+=(-DCMAKE_BUILD_TYPE="${config#gcc-}") ;;
    clang-*) env=(CC=clang CXX=clang++) args+=(-DCMAKE_BUILD_TYPE="${config#clang-}") ;;
    dpkg-buildflags)
      flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
      # CMake reads CFLAGS, CXXFLAGS and LDFLAGS; the preprocessor's flags go with the compilers'.
      env=(CC=gcc CXX=g++ CFLAGS="$(flags CFLAGS) $(flags CPPFLAGS)" CXXFLAGS="$(flags CXXFLAGS) $(flags CPPFLAGS)"
        LDFLAGS="$(flags LDFLAGS)")
      args+=(-DCMAKE_BUILD_TYPE=None)
      ;;
    game-only) env=(CC=gcc CXX=g++) args+=(-DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF) ;;
    *)
      echo "unknown configuration $config (one of: ${all[*]})" >&2
      exit 2
      ;;
  esac
  echo "== $config"
  start=$(date +%s)
  status=ok
  rm -rf "$dir"
  if ! env "${env[@]}" cmake -S . -B "$dir" "${args[@]}" >"$log" 2>&1 || ! cmake --build "$dir" -j "$jobs" >>"$log" 2>&1; then
    status="build FAILED (see $log)"
  elif [ "$config" = game-only ]; then
    # Nothing to test but what a packager does with it.
    stage=$(mktemp -d)
    if ! cmake --install "$dir" --prefix "$stage/usr" >>"$log" 2>&1 ||
      ! bash tests/packaging/debian_package.sh "$dir" "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")" >>"$log" 2>&1; then
      status="install or package FAILED (see $log)"
    fi
    rm -rf "$stage"
  elif ((run_tests)) && ! ctest --test-dir "$dir" -j "$jobs" --output-on-failure >>"$log" 2>&1; then
    status="tests FAILED (see $log)"
  fi
  results+=("$(printf '%-22s %5ds  %s' "$config" $(($(date +%s) - start)) "$status")")
  echo "${results[-1]}"
done

echo
echo "configuration           time  result"
printf '%s\n' "${results[@]}"
! printf '%s\n' "${results[@]}" | grep -q FAILED
