#!/usr/bin/env bash
# Regenerates the README's screenshots in docs/screenshots/ from the bundled levels, drawn
# offscreen (no display needed: SDL's offscreen driver, EGL on Mesa), portrait 720x1280 and
# landscape 1280x720:
#   start    the start panel of _Level0
#   hauling  _Level1 while its solution hauls the heavy crate with two ropes, strained towards red
#   cleared  the cleared panel a third of a second after _Level0's solution wins: confetti over
#            the panel, the world behind it in slow motion
# Usage: [JOBS=N] bash scripts/screenshots.sh [HAUL_FRAME]   (the frame of the hauling shot, default
# 445; JOBS: build jobs, default one a core)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
source scripts/build-progress.sh
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target ropehaul 2>&1 | build_progress
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}" SDL_AUDIODRIVER=dummy
out=docs/screenshots
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
haul=${1:-445}

shot() {  # name screen args...
  local name=$1 screen=$2
  shift 2
  rm -rf "$work/data"
  ./build/ropehaul --headless --screen "$screen" --data-dir "$work/data" --screenshot "$out/$name.png" "$@" >/dev/null
}

rm -rf "$work/data"
clear=$(./build/ropehaul --headless --scene _Level0 --input levels/solutions/_Level0.win.jsonl --until LEVEL_CLEAR \
  --data-dir "$work/data" | sed -n 's/^outcome: LEVEL_CLEAR at frame //p')

for orientation in portrait:720x1280 landscape:1280x720; do
  o=${orientation%%:*} screen=${orientation#*:}
  shot "start-$o" "$screen" --scene _Level0 --frames 5
  # Solutions name UI elements and world points (click, tapWorld), so they play the same at
  # either screen size.
  shot "hauling-$o" "$screen" --scene _Level1 --input levels/solutions/_Level1.win.jsonl --frames "$haul"
  shot "cleared-$o" "$screen" --scene _Level0 --input levels/solutions/_Level0.win.jsonl --frames "$((clear + 20))"
done
ls -l "$out"
