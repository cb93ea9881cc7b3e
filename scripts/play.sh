#!/usr/bin/env bash
# Builds the game (once) and plays it in a window where there is a display. Where there is none
# it shows the game headless instead: the first level played by its shipped winning script (in a
# throw-away data folder, so your progress is untouched), ending with the outcome line. Extra
# arguments go to the program (e.g. --scene _Level1, --record session.jsonl).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/build-progress.sh
jobs=$(nproc 2>/dev/null || echo 2)
if [ ! -f build/CMakeCache.txt ]; then
  echo "play: configuring the build (first run only)" >&2
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
echo "play: building the game (the first build takes a few minutes)" >&2
cmake --build build -j "$jobs" --target ropehaul 2>&1 | build_progress
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  exec ./build/ropehaul "$@"
fi
echo "play: no display found; playing _Level0 headless with its winning script" >&2
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
./build/ropehaul --headless --scene _Level0 --input levels/solutions/_Level0.win.jsonl --until end \
  --data-dir "$demo" "$@"
