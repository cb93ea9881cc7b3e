#!/usr/bin/env bash
# The clang sanitizer build in build-asan/: address and undefined-behaviour sanitizers, asserts
# on, libFuzzer's coverage in all our code and the fuzz targets of fuzz/. The test command runs
# its unit tests and a short run of every fuzz target in it; scripts/fuzz.sh the long runs. It
# is also the project's clang build.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

# A build folder configured with another compiler (an older g++ one) starts over.
if [ -f build-asan/CMakeCache.txt ] && ! grep -q "^CMAKE_CXX_COMPILER:.*clang" build-asan/CMakeCache.txt; then
  rm -rf build-asan
fi
cmake -S . -B build-asan -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS=-O1 -DCMAKE_C_FLAGS=-O1 -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only \
  -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DROPEHAUL_SANITIZE=ON -DROPEHAUL_FUZZ=ON -DROPEHAUL_BENCH=OFF \
  -DROPEHAUL_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"
