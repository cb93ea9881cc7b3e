#!/usr/bin/env bash
# Builds the game and runs every test twice: a normal build (all tests, the smoke run of the
# real program, the installed game and its Debian package) and an address + undefined-behaviour
# sanitizer build of the unit tests. The normal build is the players' one, Release (g++ -O3,
# where GCC finds the most warnings), with warnings as errors. scripts/build-matrix.sh builds
# every other configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
export SDL_AUDIODRIVER=dummy

bash scripts/format.sh --check

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DROPEHAUL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DROPEHAUL_SANITIZE=ON -DROPEHAUL_BENCH=OFF -DROPEHAUL_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs" --target unit_tests
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -E "ropehaul_headless_smoke|levels_readme_in_sync|layering"
