#!/usr/bin/env bash
# Regenerates the solver's heat maps of the shipped levels in docs/heatmaps/ (one PNG per level
# played by tapping the ground; a buttons-only level has none) and prints each level's report. Takes about a minute a
# level on a few cores.
# Usage: [JOBS=N] bash scripts/heatmaps.sh [RUNS]   (the search budget per level, default 500;
# JOBS: build jobs and plays at once, default one a core)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
# An existing build/ keeps its configuration (the test command's Release build serves).
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target ropehaul >/dev/null
export SDL_AUDIODRIVER=dummy
out=docs/heatmaps
mkdir -p "$out"
runs=${1:-500}
for level in $(sed -n 's/^ *"\(_Level[0-9]*\)",\{0,1\}$/\1/p' levels/project.json); do
  rm -f "$out/$level.png"
  ./build/ropehaul --solve "$level" --runs "$runs" --jobs "$jobs" --heatmap "$out/$level.png"
done
