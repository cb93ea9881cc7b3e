#!/usr/bin/env bash
# Runs clang-tidy (the checks listed in .clang-tidy) over every C++ file of the engine, the game,
# the program and the tests, using the compile commands of a build in build-tidy/. About 6 s a
# file on one core: minutes, not part of the test command.
#   bash scripts/tidy.sh [FILE...]   only these files
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${TIDY_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build-tidy -DCMAKE_BUILD_TYPE=Debug -DROPEHAUL_BENCH=OFF -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' | grep -E '^(platform|common|controls|gameplay|app|tests)/')
fi
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 clang-tidy -p build-tidy --quiet 2>/dev/null
echo "tidy: ${#files[@]} files clean"
