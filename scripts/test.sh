#!/usr/bin/env bash
# Builds the game and runs every test twice: a normal build (all tests, the smoke run of the
# real program, the installed game and its Debian package) and a clang address +
# undefined-behaviour sanitizer build of the unit tests, which also fuzzes every kind of file
# the game reads for about a minute. The normal build is the players' one, Release (g++ -O3,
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

# The clang sanitizer build: the unit tests and a short run of every fuzz target (fuzz/). The
# level solver searches every shipped level in the normal build; under the sanitizers it
# searches the quickest one only, which runs all its code at a twentieth of the cost.
bash scripts/sanitizer-build.sh
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" \
  -E "ropehaul_headless_smoke|levels_readme_in_sync|layering|SolverOnLevel.*_Level[012346-9]"
