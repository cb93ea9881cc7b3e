#!/usr/bin/env bash
# Builds the game (once) and plays it in a window where there is a display. Where there is none
# it shows the game headless instead: the first level played by its shipped winning script (in a
# throw-away data folder, so your progress is untouched), ending with the outcome line. Extra
# arguments go to the program (e.g. --scene _Level1, --record session.jsonl).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs" --target ropehaul >/dev/null
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}${SDL_VIDEODRIVER:-}" ]; then
  # Without a usable window (no GL context) the program says so and runs headless itself.
  exec ./build/ropehaul "$@"
fi
echo "play: no display found; playing _Level0 headless with its winning script" >&2
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
./build/ropehaul --headless --scene _Level0 --input levels/solutions/_Level0.win.jsonl --until end \
  --data-dir "$demo" "$@"
